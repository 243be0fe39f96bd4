// Renders an SVG image as <folder>/<size>x<size>.png for each size asked,
// on a transparent ground: the desktop theme's icons from the scalable one.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SVG FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not an SVG image it can read\n", argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is no number, so "abc", "0" and "-5" are all refused below.
        // Sizes before the refused one are already written.
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "%s: not a size\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels, so the clear ground has to be filled in.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Without a target rectangle the drawing is fitted to the whole image.
        renderer.render(&painter);
        // Ends the painting before the image is saved, as the painter itself lives until the end
        // of the pass.
        painter.end();
        // Both places marked %1 take the one argument: 48 gives 48x48.png.
        const QString name = folder.filePath(QStringLiteral("%1x%1.png").arg(size));
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
