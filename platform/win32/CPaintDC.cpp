/*
 * Keeps a window's paint session open for one object's lifetime.
 */
#include "CPaintDC.h"

#include "CWnd.h"

struct CPaintDC::Painting {
    HWND window;
    PAINTSTRUCT paint;
};

// m_painting must be initialised before m_hDC, whose initialiser reads it.
CPaintDC::CPaintDC(CWnd* window)
    : m_painting(std::make_unique<Painting>(Painting{window->GetSafeHwnd(), {}})),
      m_hDC(BeginPaint(m_painting->window, &m_painting->paint))
{
}

CPaintDC::~CPaintDC()
{
    EndPaint(m_painting->window, &m_painting->paint);
}
