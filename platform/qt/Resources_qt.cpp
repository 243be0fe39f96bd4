#include "Resources.h"

#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <map>

#include "Handles.h"

namespace {

constexpr int kStandardIconSize = 32;

QString ResourcePath(const char* type, UINT id)
{
    return QStringLiteral(":/resources/%1/%2").arg(QLatin1String(type)).arg(id);
}

}  // namespace

HICON LoadIconA(UINT iconId)
{
    // Loaded once per number and kept for the life of the process, as the
    // window system keeps a program's icons; never freed. The table is not
    // destroyed at exit either, so the icons stay reachable to the end.
    static auto& loaded = *new std::map<UINT, IconHandle*>;
    if (const auto found = loaded.find(iconId); found != loaded.end())
        return found->second;

    // An icon file holds several images; the standard size is the one kept.
    QImageReader reader(ResourcePath("icon", iconId));
    QImage chosen;
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        if (chosen.isNull() || image.width() == kStandardIconSize)
            chosen = image;
    } while (reader.jumpToNextImage());
    if (chosen.isNull())
        return nullptr;
    return loaded[iconId] = new IconHandle{QIcon(QPixmap::fromImage(chosen))};
}

QPixmap LoadBitmapResource(UINT bitmapId)
{
    // A picture is drawn on the dialog's face, the colour of its top-left
    // pixel. On a window of another face, and scaled, it keeps its own shape
    // only when that ground is transparent, as a bitmap loaded transparent is.
    QImage image(ResourcePath("bitmap", bitmapId));
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == ground)
                row[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(image);
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return kStandardIconSize;
    default:
        return 0;
    }
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    if (dc == nullptr || icon == nullptr)
        return FALSE;
    dc->painter.drawPixmap(x, y, icon->icon.pixmap(kStandardIconSize, kStandardIconSize));
    return TRUE;
}
