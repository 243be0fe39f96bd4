// The open-file dialog.
#pragma once

#include <memory>

#include "CString.h"

class CWnd;

class CFileDialog {
public:
    // `filter`: pairs of description and patterns, each field ended by '|'
    // and the list by one more '|'; patterns are separated by ';'.
    // Only the open form is built, and a default extension is not taken:
    // the program asks for neither.
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = 0, LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when files were chosen, IDCANCEL otherwise.
    int DoModal();

    // One file: its full path. Several: the folder that holds them. Nothing
    // chosen: the file name the dialog was opened with.
    CString GetPathName() const;

private:
    struct Options;
    std::unique_ptr<Options> m_pOptions;
    CString m_strPathName;
};
