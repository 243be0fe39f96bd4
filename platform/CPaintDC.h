// Painting a window: begins when constructed, ends when destroyed.
#pragma once

#include <memory>

#include "WinTypes.h"

class CWnd;

class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }

private:
    struct Painting;  // what the window system keeps while painting
    std::unique_ptr<Painting> m_pPainting;
    HDC m_hDC;
};
