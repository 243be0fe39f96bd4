// Writes the program's artwork (logo, lamps, icon) as BMP and ICO files, and
// the icon's large image as SVG for the desktop.
// Usage: MakeArtwork <output folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb dialogGround{192, 192, 192};

// The 16 colours shared by the 4-bit images.
constexpr std::array<Rgb, 16> basicPalette{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};
enum BasicColour : std::uint8_t { black = 0, maroon = 1, navy = 4, silver = 7, grey = 8, red = 9 };

// Palette indices, row 0 at the top.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> pixels;

    Canvas(int w, int h, std::uint8_t fill) : width(w), height(h), pixels(w * h, fill) {}
    std::uint8_t at(int x, int y) const { return pixels[y * width + x]; }
    void set(int x, int y, std::uint8_t index)
    {
        if (x >= 0 && x < width && y >= 0 && y < height)
            pixels[y * width + x] = index;
    }
    void fill(int x, int y, int w, int h, std::uint8_t index)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, index);
    }
};

// A tiny pixel font: just the letters the artwork needs.
struct Glyph {
    char letter;
    std::array<const char*, 7> rows;
};
constexpr std::array<Glyph, 4> font{{
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
}};
constexpr int glyphHeight = 7;

const Glyph& glyphFor(char letter)
{
    return *std::find_if(font.begin(), font.end(),
                         [&](const Glyph& g) { return g.letter == letter; });
}

// How font pixels land on the canvas: each one steps scaleX × scaleY and is
// drawn weight pixels wider and taller, so scaled strokes stay bold.
struct Pen {
    int scaleX, scaleY, weight;
    int width(char letter) const;
    int height() const { return glyphHeight * scaleY + weight; }
};

int Pen::width(char letter) const
{
    return static_cast<int>(std::string(glyphFor(letter).rows[0]).size()) * scaleX + weight;
}

void drawGlyph(Canvas& canvas, char letter, int x, int y, const Pen& pen, std::uint8_t index)
{
    const Glyph& glyph = glyphFor(letter);
    for (int row = 0; row < glyphHeight; ++row)
        for (int col = 0; glyph.rows[row][col] != '\0'; ++col)
            if (glyph.rows[row][col] == '#')
                canvas.fill(x + col * pen.scaleX, y + row * pen.scaleY, pen.scaleX + pen.weight,
                            pen.scaleY + pen.weight, index);
}

// Little-endian byte sink.
struct Bytes {
    std::vector<std::uint8_t> data;
    void u8(unsigned v) { data.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v)
    {
        u8(v & 0xff);
        u8(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    void append(const Bytes& other)
    {
        data.insert(data.end(), other.data.begin(), other.data.end());
    }
};

constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;

int rowStride(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Bottom-up rows, each padded to 4 bytes; bitsPerPixel is 1, 4 or 8.
Bytes packRows(const Canvas& canvas, int bitsPerPixel)
{
    Bytes out;
    const int perByte = 8 / bitsPerPixel;
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowStride(canvas.width, bitsPerPixel), 0);
        for (int x = 0; x < canvas.width; ++x) {
            const int shift = 8 - bitsPerPixel * (x % perByte + 1);
            row[x / perByte] |= canvas.at(x, y) << shift;
        }
        out.data.insert(out.data.end(), row.begin(), row.end());
    }
    return out;
}

Bytes infoHeader(int width, int height, int bitsPerPixel, std::uint32_t imageSize, int paletteSize)
{
    Bytes h;
    h.u32(infoHeaderSize);
    h.u32(width);
    h.u32(height);
    h.u16(1);  // planes
    h.u16(bitsPerPixel);
    h.u32(0);  // BI_RGB: uncompressed
    h.u32(imageSize);
    h.u32(2835);  // 72 dpi, in pixels per metre
    h.u32(2835);
    h.u32(paletteSize);  // colours used
    h.u32(0);            // colours important: all
    return h;
}

template <std::size_t N>
Bytes palette(const std::array<Rgb, N>& colours)
{
    Bytes p;
    for (const Rgb& c : colours) {
        p.u8(c.b);
        p.u8(c.g);
        p.u8(c.r);
        p.u8(0);
    }
    return p;
}

template <std::size_t N>
Bytes bmpFile(const Canvas& canvas, int bitsPerPixel, const std::array<Rgb, N>& colours)
{
    const Bytes pixels = packRows(canvas, bitsPerPixel);
    const Bytes pal = palette(colours);
    const std::uint32_t pixelOffset = fileHeaderSize + infoHeaderSize + pal.data.size();
    Bytes file;
    file.u8('B');
    file.u8('M');
    file.u32(pixelOffset + pixels.data.size());
    file.u32(0);  // reserved
    file.u32(pixelOffset);
    file.append(infoHeader(canvas.width, canvas.height, bitsPerPixel, pixels.data.size(), N));
    file.append(pal);
    file.append(pixels);
    return file;
}

// The word QIRO in wide bold letters with a soft shadow, over a thin red line.
Bytes logo()
{
    const Pen pen{3, 2, 1};
    const std::string word = "QIRO";
    constexpr int gap = 4;
    int wordWidth = -gap;
    for (char letter : word)
        wordWidth += pen.width(letter) + gap;

    Canvas canvas(120, 25, silver);
    int x = (canvas.width - wordWidth) / 2;
    for (char letter : word) {
        drawGlyph(canvas, letter, x + 1, 4, pen, grey);
        drawGlyph(canvas, letter, x, 3, pen, navy);
        x += pen.width(letter) + gap;
    }
    canvas.fill(8, 21, canvas.width - 16, 1, red);
    return bmpFile(canvas, 4, basicPalette);
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

struct Light {
    double r, g, b;
};

// The ball's colour at a point of its disc, (x, y) from its centre in radii,
// y downward: lit from the upper left, with a highlight and a darker rim.
Light shadeBall(Rgb body, double x, double y)
{
    const double lx = -0.5, ly = -0.6, lz = 0.62;  // toward the light, unit length
    const double d2 = x * x + y * y;
    const double z = std::sqrt(1.0 - d2);
    const double diffuse = clamp01(x * lx + y * ly + z * lz);
    // Half-way between the light and the viewer at (0, 0, 1).
    const double hn = std::sqrt(lx * lx + ly * ly + (lz + 1) * (lz + 1));
    const double specular = 255 * std::pow(clamp01((x * lx + y * ly + z * (lz + 1)) / hn), 24);
    // Light passing through the glass glows at the far side.
    const double glow = std::pow(clamp01(0.6 * x + 0.6 * y + 0.2 * z), 2);
    const double rim = d2 > 0.86 * 0.86 ? 0.55 : 1.0;
    const double shade = (0.22 + 0.95 * diffuse + 0.35 * glow) * rim;
    return {std::min(255.0, body.r * shade + specular), std::min(255.0, body.g * shade + specular),
            std::min(255.0, body.b * shade + specular)};
}

// A 16 × 16 lamp, antialiased onto the dialog ground.
Bytes lamp(Rgb body)
{
    constexpr int size = 16;
    constexpr int samples = 4;  // per axis, for smooth edges
    constexpr double centre = size / 2.0;
    constexpr double radius = 7.3;

    std::array<Rgb, 256> colours{};
    int colourCount = 0;
    Canvas canvas(size, size, 0);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Light sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double x = (px + (sx + 0.5) / samples - centre) / radius;
                    const double y = (py + (sy + 0.5) / samples - centre) / radius;
                    const Light l = x * x + y * y < 1.0
                                        ? shadeBall(body, x, y)
                                        : Light{double(dialogGround.r), double(dialogGround.g),
                                                double(dialogGround.b)};
                    sum = {sum.r + l.r, sum.g + l.g, sum.b + l.b};
                }
            }
            constexpr double n = samples * samples;
            const Rgb c{static_cast<std::uint8_t>(std::lround(sum.r / n)),
                        static_cast<std::uint8_t>(std::lround(sum.g / n)),
                        static_cast<std::uint8_t>(std::lround(sum.b / n))};
            // 256 pixels can never need more than 256 palette entries.
            const auto end = colours.begin() + colourCount;
            const auto found = std::find(colours.begin(), end, c);
            if (found == end)
                colours[colourCount++] = c;
            canvas.set(px, py, static_cast<std::uint8_t>(found - colours.begin()));
        }
    }
    return bmpFile(canvas, 8, colours);
}

// The icon's letters at one size, on black, which stands for transparent.
// A shadow only helps strokes wider than one pixel; it blurs thinner ones.
Canvas iconCanvas(int size, const Pen& pen, bool shadow)
{
    Canvas colour(size, size, black);
    const int cell = size / 2;
    const std::array<std::string, 2> lines{"QI", "RO"};
    for (int line = 0; line < 2; ++line) {
        for (int i = 0; i < 2; ++i) {
            const char letter = lines[line][i];
            // Centred in its cell, leaving room for the shadow.
            const int x = i * cell + (cell - pen.width(letter) - 1) / 2;
            const int y = line * cell + (cell - pen.height() - 1) / 2;
            if (shadow)
                drawGlyph(colour, letter, x + 1, y + 1, pen, maroon);
            drawGlyph(colour, letter, x, y, pen, red);
        }
    }
    return colour;
}

// The drawing of the large image, the desktop's scalable application icon.
const Pen largeIconPen{2, 2, 1};
constexpr int largeIconSize = 32;

// One icon image: 4-bit colours plus a 1-bit mask that is set where transparent.
Bytes iconImage(int size, const Pen& pen, bool shadow)
{
    const Canvas colour = iconCanvas(size, pen, shadow);
    Canvas mask(size, size, 1);
    for (int i = 0; i < size * size; ++i)
        mask.pixels[i] = colour.pixels[i] == black ? 1 : 0;

    const Bytes xorBits = packRows(colour, 4);
    const Bytes andBits = packRows(mask, 1);
    // The height counts both bitmaps, colour over mask.
    Bytes image = infoHeader(size, 2 * size, 4, xorBits.data.size() + andBits.data.size(), 16);
    image.append(palette(basicPalette));
    image.append(xorBits);
    image.append(andBits);
    return image;
}

Bytes icon()
{
    const std::array<Bytes, 2> images{iconImage(largeIconSize, largeIconPen, true),
                                      iconImage(16, {1, 1, 0}, false)};
    const std::array<int, 2> sizes{largeIconSize, 16};
    constexpr int dirSize = 6, entrySize = 16;
    Bytes file;
    file.u16(0);  // reserved
    file.u16(1);  // type: icon
    file.u16(images.size());
    std::uint32_t offset = dirSize + entrySize * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        file.u8(sizes[i]);
        file.u8(sizes[i]);
        file.u8(16);  // colours
        file.u8(0);   // reserved
        file.u16(1);  // planes
        file.u16(4);  // bits per pixel
        file.u32(images[i].data.size());
        file.u32(offset);
        offset += images[i].data.size();
    }
    for (const Bytes& image : images)
        file.append(image);
    return file;
}

// The large icon image as SVG: each colour one path of its pixel runs, so
// that neighbouring pixels leave no seam when it is scaled.
std::string iconSvg()
{
    const Canvas canvas = iconCanvas(largeIconSize, largeIconPen, true);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(canvas.width) + "\" height=\"" + std::to_string(canvas.height) +
        "\" viewBox=\"0 0 " + std::to_string(canvas.width) + " " + std::to_string(canvas.height) +
        "\">\n";
    for (const BasicColour colour : {maroon, red}) {
        const Rgb rgb = basicPalette[colour];
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
        svg += std::string("  <path fill=\"") + fill + "\" d=\"";
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width;) {
                int end = x;
                while (end < canvas.width && canvas.at(end, y) == colour)
                    ++end;
                if (end > x)
                    svg += "M" + std::to_string(x) + " " + std::to_string(y) + "h" +
                           std::to_string(end - x) + "v1h-" + std::to_string(end - x) + "z";
                x = end > x ? end : x + 1;
            }
        svg += "\"/>\n";
    }
    return svg + "</svg>\n";
}

bool write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data.data()), bytes.data.size());
    out.close();
    if (!out)
        std::fprintf(stderr, "MakeArtwork: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeArtwork <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ignored;  // a folder that cannot be made fails the first write
    std::filesystem::create_directories(folder, ignored);
    const std::string svg = iconSvg();
    const bool ok =
        write(folder / "130.bmp", logo()) && write(folder / "131.bmp", lamp({220, 30, 20})) &&
        write(folder / "132.bmp", lamp({40, 200, 40})) &&
        write(folder / "133.bmp", lamp({150, 150, 150})) && write(folder / "128.ico", icon()) &&
        write(folder / "128.svg", Bytes{std::vector<std::uint8_t>(svg.begin(), svg.end())});
    return ok ? 0 : 1;
}
