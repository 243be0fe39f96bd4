// Start: judge the file name, set the levels, start and answer the result.
#include <cstdint>
#include <optional>

#include "ControlIds.h"
#include "QiroDlg.h"
#include "RuntimeBinding.h"
#include "StartResults.h"

namespace {

constexpr std::int32_t kLevelMillivolts = 5000;

}  // namespace

void CQiroDlg::OnStart()
{
    CString path;
    // A name the system cannot pass on to the runtime is refused, with a box.
    if (!GetDlgItemPath(IDC_FILE_NAME, path))
        return;
    const std::optional<std::int32_t> kind = FileKindOf(static_cast<LPCTSTR>(path));
    if (!kind) {
        MessageBox("Unknown file type!", nullptr, MB_OK);
        return;
    }

    g_runtime.ukxAdjVolt(0, kLevelMillivolts);
    g_runtime.ukxAdjVolt(1, kLevelMillivolts);

    StartParams params = {};
    StoreLE32(params.level0, kLevelMillivolts);
    StoreLE32(params.level1, kLevelMillivolts);

    const std::int32_t code = g_runtime.ukxStart(path, *kind, &params);

    // Green while any message of this start is open.
    GetDlgItem(IDC_LAMP_RUN)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_LAMP_READY)->ShowWindow(SW_SHOW);

    const StartResult& result = FindStartResult(code);
    if (result.message == nullptr) {
        ShowOutputStarted();
        return;
    }
    const int answer = MessageBox(result.message, nullptr, result.boxType);
    if (code == kCloseTiming) {
        if (answer == IDYES)
            ShowOutputStarted();
        else
            g_runtime.ukxStop();
    }
}

void CQiroDlg::ShowOutputStarted()
{
    GetDlgItem(IDC_BROWSE)->EnableWindow(FALSE);
    GetDlgItem(IDC_START)->EnableWindow(FALSE);
    GetDlgItem(IDC_LAMP_RUN)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_LAMP_READY)->ShowWindow(SW_HIDE);
}
