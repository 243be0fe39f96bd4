#include "CPaintDC.h"

#include <QWidget>

#include "CWnd.h"
#include "Handles.h"

CPaintDC::CPaintDC(CWnd* window) : m_dc(std::make_unique<DeviceContext>())
{
    m_dc->painter.begin(window->Widget());
}

CPaintDC::~CPaintDC()
{
    m_dc->painter.end();
}
