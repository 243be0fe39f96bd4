// Converting dialog units to pixels for a given font.
#pragma once

class QFont;

struct DialogBaseUnits {
    int averageCharWidth;  // pixels
    int charHeight;        // pixels
};

// The base units of `font`: the average width of the 52 letters A-Z and
// a-z, rounded, and the font's height (ascent plus descent).
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A horizontal unit is a quarter of the average width, a vertical one an
// eighth of the height; results are rounded to the nearest pixel.
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base);
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base);
