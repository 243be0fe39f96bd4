// Browse: pick a waveform file with the open-file dialog, or drop one on
// the window.
#include <string>

#include "ControlIds.h"
#include "FileKind.h"
#include "QiroDlg.h"

namespace {

// "*.kxw;*.kxv": every kind's extension, as the dialog's pattern.
std::string WaveformPattern()
{
    std::string pattern;
    for (const FileKindName& k : kFileKinds)
        pattern += (pattern.empty() ? "*." : ";*.") + LowerCaseLetters(k);
    return pattern;
}

}  // namespace

void CQiroDlg::OnBrowse()
{
    const std::string pattern = WaveformPattern();
    const std::string filter =
        "KX Waveform Files(" + pattern + ")|" + pattern + "|All Files(*.*)|*.*||";
    CFileDialog dialog(TRUE, nullptr, pattern.c_str(), OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                       filter.c_str(), nullptr);
    dialog.DoModal();
    SetDlgItemText(IDC_FILE_NAME, dialog.GetPathName());
}

// A file dropped on the window does what Browse does, while Browse is
// offered: one waveform file goes into File Name; several files, or a file
// of another kind, change nothing.
void CQiroDlg::OnDropFiles(HDROP drop)
{
    const CWnd* browse = GetDlgItem(IDC_BROWSE);
    if (browse == nullptr || !browse->IsWindowEnabled() || DroppedFileCount(drop) != 1)
        return;
    const CString path = DroppedFile(drop, 0);
    if (IsWaveformFileName(static_cast<LPCTSTR>(path)))
        SetDlgItemText(IDC_FILE_NAME, path);
}
