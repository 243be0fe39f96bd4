// Browse: pick a waveform file with the open-file dialog.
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
