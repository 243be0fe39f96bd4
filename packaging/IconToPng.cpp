// Writes each image of an icon file as <folder>/<width>x<height>.png, so the
// desktop's icon theme gets the very pictures the window shows.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Created before the reader, because Qt looks for its image format plugins by way of the
    // application object.
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON FOLDER\n", argv[0]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    // Makes the folder itself with any missing parents, and succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    int written = 0;
    for (int i = 0; i < reader.imageCount(); ++i) {
        const QImage image = reader.jumpToImage(i) ? reader.read() : QImage();
        // An unreadable image ends the loop, but those already written stay and count as success.
        if (image.isNull())
            break;
        // Images of equal size share a name, so the later one replaces the earlier.
        const QString name = QStringLiteral("%1x%2.png").arg(image.width()).arg(image.height());
        if (!image.save(folder.filePath(name), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
            return 1;
        }
        ++written;
    }
    // Reached with no images at all, or when the first could not be read.
    if (written == 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
