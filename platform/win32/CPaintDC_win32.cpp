/*
 * Pairs BeginPaint with EndPaint across an object's lifetime.
 */
#include "CPaintDC.h"

#include "CWnd.h"

struct CPaintDC::Painting {
    HWND window;
    PAINTSTRUCT paint;
};

// m_pPainting must be initialised ahead of m_hDC, which is obtained through it.
CPaintDC::CPaintDC(CWnd* window)
    : m_pPainting(std::make_unique<Painting>(Painting{window->GetSafeHwnd(), {}})),
      m_hDC(BeginPaint(m_pPainting->window, &m_pPainting->paint))
{
}

CPaintDC::~CPaintDC()
{
    EndPaint(m_pPainting->window, &m_pPainting->paint);
}
