/*
 * Keeps a painter open on the window for as long as the object lives.
 */
#include "CPaintDC.h"

#include <QWidget>

#include "CWnd.h"
#include "Handles.h"

struct CPaintDC::Painting {
    DeviceContext dc;
};

CPaintDC::CPaintDC(CWnd* window) : m_painting(std::make_unique<Painting>()), m_hDC(&m_painting->dc)
{
    m_hDC->painter.begin(window->GetSafeHwnd());
}

CPaintDC::~CPaintDC()
{
    // Runs before the members are destroyed, while the device context still exists.
    m_hDC->painter.end();
}
