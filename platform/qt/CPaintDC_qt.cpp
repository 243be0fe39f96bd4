/*
 * Ties a painter's begin and end on a window to the object's lifetime.
 */
#include "CPaintDC.h"

#include <QWidget>

#include "CWnd.h"
#include "Handles.h"

struct CPaintDC::Painting {
    DeviceContext dc;
};

// m_pPainting is declared before m_hDC, so it exists when its address is taken.
CPaintDC::CPaintDC(CWnd* window)
    : m_pPainting(std::make_unique<Painting>()), m_hDC(&m_pPainting->dc)
{
    m_hDC->painter.begin(window->GetSafeHwnd());
}

CPaintDC::~CPaintDC()
{
    m_hDC->painter.end();
}
