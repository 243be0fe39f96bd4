#include "RuntimeBinding.h"

#include <string>

#include "CWnd.h"
#include "ControlIds.h"
#include "Library.h"

RuntimeBinding g_runtime;

namespace {

enum class Need { Called, NeverCalled };

// Looks `name` up into `holder`. An entry point the panel calls and the
// library lacks is added to `missing`.
template <class Function>
void LookUp(Function& holder, const char* name, Need need, std::string& missing)
{
    // By way of void (*)(), which stands for a function of any type.
    holder = reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(g_runtime.module, name)));
    if (holder != nullptr || need == Need::NeverCalled)
        return;
    missing += missing.empty() ? "" : ", ";
    missing += name;
}

}  // namespace

void BindRuntime(CWnd& window)
{
    g_runtime.module = LoadLibraryA("KxRun.dll");
    if (g_runtime.module == nullptr) {
        window.MessageBox("Can NOT Load KXRUN.DLL", nullptr, MB_OK | MB_ICONERROR);
        window.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
        return;
    }

    // A missing entry point that the panel calls must never be called, so
    // the panel stays where no device button can be clicked.
    std::string missing;
    LookUp(g_runtime.ukxInitEx, "ukxInitEx", Need::Called, missing);
    LookUp(g_runtime.ukxGetStatus, "ukxGetStatus", Need::Called, missing);
    LookUp(g_runtime.kxInterfaceName, "kxInterfaceName", Need::Called, missing);
    LookUp(g_runtime.ukxAdjVolt, "ukxAdjVolt", Need::Called, missing);
    LookUp(g_runtime.ukxStart, "ukxStart", Need::Called, missing);
    LookUp(g_runtime.ukxStop, "ukxStop", Need::Called, missing);
    LookUp(g_runtime.ukxShutdown, "ukxShutdown", Need::Called, missing);
    LookUp(g_runtime.ukxKeyEvent, "ukxKeyEvent", Need::NeverCalled, missing);
    if (!missing.empty()) {
        window.MessageBox(("KXRUN.DLL lacks " + missing + ".").c_str(), nullptr,
                          MB_OK | MB_ICONERROR);
        window.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
    }
}
