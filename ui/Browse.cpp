// Browse: pick a waveform file with the open-file dialog.
#include "ControlIds.h"
#include "QiroDlg.h"

namespace {

constexpr const char* kWaveformPattern = "*.kxw;*.kxv";
constexpr const char* kWaveformFilter =
    "KX Waveform Files(*.kxw;*.kxv)|*.kxw;*.kxv|All Files(*.*)|*.*||";

}  // namespace

void CQiroDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, kWaveformPattern, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                       kWaveformFilter, nullptr);
    dialog.DoModal();
    SetDlgItemText(IDC_FILE_NAME, dialog.GetPathName());
}
