// A dialog template: the window and its controls, in dialog units.
//
// The program supplies its templates as data and the layer builds windows
// from them, as a resource compiler's output would be used.
#pragma once

#include <cstddef>

#include "WinTypes.h"

enum class ControlClass { Static, Edit, Button };

struct DialogItemTemplate {
    ControlClass controlClass;
    int id;            // -1: a control nobody addresses
    const char* text;  // caption; for a picture, what a screen reader says
    int imageId;       // SS_BITMAP: the bitmap resource shown
    int x, y, cx, cy;  // dialog units
    DWORD style;
};

struct DialogTemplate {
    const char* caption;
    int x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
    const char* fontName;
    int pointSize;
    const DialogItemTemplate* items;
    std::size_t itemCount;
};

// Provided by the program: its dialog template `id`, or nullptr.
const DialogTemplate* FindDialogTemplate(UINT id);
