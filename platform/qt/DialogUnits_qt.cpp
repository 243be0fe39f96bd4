/*
 * Scales dialog units by a font's measured letter size, so a layout grows with its text.
 */
#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // Division truncates toward zero, so half is added with the product's sign: -21 over 4 becomes
    // -23 / 4 = -5.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // width / 26 is twice the average: 390 gives 15, then 16 / 2 = 8 for 7.5.
    return {(width / 26 + 1) / 2, metrics.ascent() + metrics.descent()};
}

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base)
{
    return MulDiv(units, base.averageCharWidth, 4);
}

int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base)
{
    return MulDiv(units, base.charHeight, 8);
}
