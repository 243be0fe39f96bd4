// Checks the embedded artwork: file headers, that Qt decodes each image at
// its size, and the colours a user sees.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Kind { Bitmap, Icon };

struct Artwork {
    const char* name;
    const char* path;
    Kind kind;
    // For an icon this is the larger image; expectIcon expects a second one of half the size.
    int width, height;
    int bitsPerPixel;
    int paletteSize;
    const char* centre;  // colour of the centre pixel, or nullptr when it does not matter
};

const Artwork artworks[] = {
    {"logo", ":/resources/bitmap/130", Kind::Bitmap, 120, 25, 4, 16, nullptr},
    {"red_lamp", ":/resources/bitmap/131", Kind::Bitmap, 16, 16, 8, 256, "red"},
    {"green_lamp", ":/resources/bitmap/132", Kind::Bitmap, 16, 16, 8, 256, "green"},
    {"grey_lamp", ":/resources/bitmap/133", Kind::Bitmap, 16, 16, 8, 256, "grey"},
    {"icon", ":/resources/icon/128", Kind::Icon, 32, 32, 4, 16, nullptr},
};

// GoogleTest finds this overload through the namespace of Artwork and prints the path instead of
// raw bytes.
void PrintTo(const Artwork& art, std::ostream* out)
{
    *out << art.path;
}

// Unsigned little-endian field of 1, 2 or 4 bytes.
unsigned field(const QByteArray& bytes, int offset, int size)
{
    // Starts at the highest byte and shifts down to the lowest: the bytes 36 04 give 0x0436, or
    // 1078.
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

std::string colourName(const QColor& c)
{
    // Must come first: Qt reports hue -1 for a colour without saturation, which the next test
    // would call red.
    if (c.hsvSaturation() < 24)
        return "grey";
    // Red lies on both sides of the point where the hue circle wraps from 359 to 0.
    if (c.hsvHue() < 20 || c.hsvHue() > 340)
        return "red";
    if (c.hsvHue() > 90 && c.hsvHue() < 150)
        return "green";
    return "other";
}

std::vector<QPoint> corners(const QImage& image)
{
    const int right = image.width() - 1, bottom = image.height() - 1;
    return {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
}

// The 40-byte header in front of every bitmap, in both file kinds.
void expectInfoHeader(const QByteArray& bytes, int at, int width, int height, int bitsPerPixel)
{
    EXPECT_EQ(field(bytes, at, 4), 40u);
    EXPECT_EQ(field(bytes, at + 4, 4), unsigned(width));
    EXPECT_EQ(field(bytes, at + 8, 4), unsigned(height));
    EXPECT_EQ(field(bytes, at + 12, 2), 1u);  // planes
    EXPECT_EQ(field(bytes, at + 14, 2), unsigned(bitsPerPixel));
    EXPECT_EQ(field(bytes, at + 16, 4), 0u);  // uncompressed
}

void expectBitmap(const QByteArray& bytes, const Artwork& art)
{
    // Bitmap rows are padded to whole 4-byte units: the logo's 120 pixels of 4 bits are 480 bits,
    // so 60 bytes; a lamp's 16 pixels of 8 bits take 16.
    const int stride = (art.width * art.bitsPerPixel + 31) / 32 * 4;
    // File header, info header, then four bytes per palette colour: 54 + 64 = 118 for the logo, 54
    // + 1024 = 1078 for a lamp.
    const unsigned pixelOffset = 14 + 40 + 4 * art.paletteSize;
    // The logo must have 118 + 60 * 25 = 1618 bytes. A mismatch ends this function, so the fixed
    // offsets below are read only from a file of the right length.
    ASSERT_EQ(bytes.size(), qsizetype(pixelOffset + stride * art.height));
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(field(bytes, 2, 4), unsigned(bytes.size()));
    EXPECT_EQ(field(bytes, 10, 4), pixelOffset);
    expectInfoHeader(bytes, 14, art.width, art.height, art.bitsPerPixel);
    EXPECT_EQ(field(bytes, 14 + 32, 4), unsigned(art.paletteSize));

    const QImage image(art.path);
    ASSERT_EQ(image.size(), QSize(art.width, art.height));
    // Only the lamps name a centre colour; the logo skips the pixel checks.
    if (art.centre) {
        for (QPoint corner : corners(image))
            EXPECT_EQ(image.pixelColor(corner).name(), "#c0c0c0");
        EXPECT_EQ(colourName(image.pixelColor(art.width / 2, art.height / 2)), art.centre);
    }
}

void expectIcon(const QByteArray& bytes, const Artwork& art)
{
    // The order matters: the 32 pixel image must come first in the icon's directory, the 16 pixel
    // one second.
    const int sizes[] = {art.width, art.width / 2};
    // A 6-byte directory header and two 16-byte entries, 38 bytes, must be there before their
    // fields are read.
    ASSERT_GE(bytes.size(), 6 + 16 * 2);
    EXPECT_EQ(field(bytes, 0, 2), 0u);
    EXPECT_EQ(field(bytes, 2, 2), 1u);  // icon, not cursor
    ASSERT_EQ(field(bytes, 4, 2), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        // The entries start at 6 and 22; the image data lies wherever each entry's offset field
        // points.
        const int entry = 6 + 16 * i;
        EXPECT_EQ(field(bytes, entry, 1), unsigned(sizes[i]));
        EXPECT_EQ(field(bytes, entry + 1, 1), unsigned(sizes[i]));
        EXPECT_EQ(field(bytes, entry + 2, 1), unsigned(art.paletteSize));
        EXPECT_EQ(field(bytes, entry + 6, 2), unsigned(art.bitsPerPixel));
        const unsigned length = field(bytes, entry + 8, 4);
        const unsigned offset = field(bytes, entry + 12, 4);
        ASSERT_LE(offset + length, unsigned(bytes.size()));
        // Colour bitmap and mask are stacked, so the header counts twice the height.
        expectInfoHeader(bytes, offset, sizes[i], 2 * sizes[i], art.bitsPerPixel);
    }

    // The second pass goes through Qt's decoder, which must find the same two images in the same
    // order as the directory.
    QImageReader reader(art.path);
    ASSERT_EQ(reader.imageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_EQ(image.size(), QSize(sizes[i], sizes[i])) << reader.errorString().toStdString();
        // The corners must be fully transparent, which shows that the mask was applied.
        for (QPoint corner : corners(image))
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        // Counts pixels that are both opaque and red, since a transparent pixel's colour is not
        // seen; one is enough.
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red +=
                    qAlpha(image.pixel(x, y)) == 255 && colourName(image.pixelColor(x, y)) == "red";
        EXPECT_GT(red, 0);
    }
}

class ArtworkTest : public testing::TestWithParam<Artwork> {};

TEST_P(ArtworkTest, IsEmbeddedAndDecodes)
{
    const Artwork& art = GetParam();
    QFile file(art.path);
    // Without the file there is nothing to check, so the test ends here and prints the resource
    // path.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << art.path;
    const QByteArray bytes = file.readAll();
    if (art.kind == Kind::Bitmap)
        expectBitmap(bytes, art);
    else
        expectIcon(bytes, art);
}

INSTANTIATE_TEST_SUITE_P(Resources, ArtworkTest, testing::ValuesIn(artworks),
                         [](const testing::TestParamInfo<Artwork>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique, hence name and not path.
                             return info.param.name;
                         });

}  // namespace
