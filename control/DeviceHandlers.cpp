// Get Hardware, Stop and Shutdown.
#include <cstdint>

#include "ControlIds.h"
#include "ModelName.h"
#include "QiroDlg.h"
#include "RuntimeBinding.h"

namespace {

// Only the low byte decides: 0x00020001 counts as present, 0x00020000 does not, whatever its upper
// half holds.
bool HardwarePresent(std::uint32_t status)
{
    return (status & 0xFFu) != 0;
}

// The shift is made on the unsigned value, so the number runs from 0 to 65535 and is never
// negative: 0x00020001 gives 2.
std::int32_t DeviceNumber(std::uint32_t status)
{
    return static_cast<std::int32_t>(status >> 16);
}

}  // namespace

void CQiroDlg::OnGetHardware()
{
    // Zero ends the click here, with the panel unchanged and no box.
    if (g_runtime.ukxInitEx(0, 0) == 0)
        return;

    const std::uint32_t status = g_runtime.ukxGetStatus();
    if (HardwarePresent(status)) {
        // Zeroed, so that a runtime that writes nothing leaves no garbage.
        char modelName[kModelNameSize] = {};
        g_runtime.kxInterfaceName(DeviceNumber(status), 0, 0, modelName, kModelNameSize);
        SetDlgItemText(IDC_MODEL_NAME, ModelNameFrom(modelName));

        GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
        GetDlgItem(IDC_START)->EnableWindow(TRUE);
        GetDlgItem(IDC_STOP)->EnableWindow(TRUE);
        GetDlgItem(IDC_SHUTDOWN)->EnableWindow(TRUE);

        GetDlgItem(IDC_LAMP_RUN)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_LAMP_IDLE)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_LAMP_READY)->ShowWindow(SW_SHOW);
    } else {
        // The initialisation above went through, so it is undone before the box opens. Get
        // Hardware stays enabled for another try.
        g_runtime.ukxShutdown();
        MessageBox("No Hardware!", nullptr, MB_OK);
    }
}

void CQiroDlg::OnStop()
{
    g_runtime.ukxStop();

    GetDlgItem(IDC_BROWSE)->EnableWindow(TRUE);
    GetDlgItem(IDC_START)->EnableWindow(TRUE);

    GetDlgItem(IDC_LAMP_RUN)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_LAMP_READY)->ShowWindow(SW_SHOW);
}

void CQiroDlg::OnShutdown()
{
    // OnStop has to come first: it enables Browse, which nothing below does, but also enables
    // Start and shows the ready lamp, which the lines below turn back.
    OnStop();
    g_runtime.ukxShutdown();

    GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(TRUE);
    GetDlgItem(IDC_START)->EnableWindow(FALSE);
    GetDlgItem(IDC_STOP)->EnableWindow(FALSE);
    GetDlgItem(IDC_SHUTDOWN)->EnableWindow(FALSE);

    SetDlgItemText(IDC_MODEL_NAME, "");

    GetDlgItem(IDC_LAMP_RUN)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_LAMP_IDLE)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_LAMP_READY)->ShowWindow(SW_HIDE);
}
