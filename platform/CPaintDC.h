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

    HDC GetSafeHdc() const { return m_dc.get(); }

private:
    std::unique_ptr<DeviceContext> m_dc;
};
