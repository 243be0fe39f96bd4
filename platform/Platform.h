// The window and library operations the program uses, in one include.
#pragma once

#include "CDialog.h"
#include "CFileDialog.h"
#include "CPaintDC.h"
#include "CString.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "DialogTemplate.h"
#include "Library.h"
#include "MessageMap.h"
#include "Resources.h"
#include "WinTypes.h"
