/*
 * Copies the dialog's arguments into a private options block as Qt strings, with null text stored
 * as empty, and keeps the file name separately for GetPathName.
 */
#include "CFileDialog.h"

#include <QFileDialog>

#include "CWinApp.h"

// Defined here so that the header needs no Qt types.
struct CFileDialog::Options {
    BOOL openFileDialog;
    QString defaultExtension;
    QString fileName;
    DWORD flags;
    QString filter;
    // Not owned; the dialog only keeps the pointer.
    CWnd* parent;
};

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName,
                         DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_options(std::make_unique<Options>(Options{
          openFileDialog, QString::fromLocal8Bit(defaultExtension ? defaultExtension : ""),
          QString::fromLocal8Bit(fileName ? fileName : ""), flags,
          QString::fromLocal8Bit(filter ? filter : ""), parent})),
      m_pathName(fileName)
{
}

// Defaulted here because unique_ptr needs the complete Options to delete it.
CFileDialog::~CFileDialog() = default;

int CFileDialog::DoModal()
{
    // TODO(file picker): filters, initial pattern and results.
    return IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return m_pathName;
}
