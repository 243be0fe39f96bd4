#include "RuntimeBinding.h"

#include <string>

#include "CWnd.h"
#include "ControlIds.h"
#include "Library.h"

RuntimeBinding g_runtime;

namespace {

template <class Function>
void LookUp(Function& holder, const char* name)
{
    holder = reinterpret_cast<Function>(GetProcAddress(g_runtime.module, name));
}

// Appends the name of a missing entry point to `missing`.
template <class Function>
void NoteIfMissing(const Function& holder, const char* name, std::string& missing)
{
    if (holder != nullptr)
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

    LookUp(g_runtime.ukxInitEx, "ukxInitEx");
    LookUp(g_runtime.ukxGetStatus, "ukxGetStatus");
    LookUp(g_runtime.kxInterfaceName, "kxInterfaceName");
    LookUp(g_runtime.ukxAdjVolt, "ukxAdjVolt");
    LookUp(g_runtime.ukxStart, "ukxStart");
    LookUp(g_runtime.ukxStop, "ukxStop");
    LookUp(g_runtime.ukxShutdown, "ukxShutdown");
    LookUp(g_runtime.ukxKeyEvent, "ukxKeyEvent");

    // A missing entry point that the panel calls must never be called, so
    // the panel stays where no device button can be clicked. ukxKeyEvent is
    // never called and not required.
    std::string missing;
    NoteIfMissing(g_runtime.ukxInitEx, "ukxInitEx", missing);
    NoteIfMissing(g_runtime.ukxGetStatus, "ukxGetStatus", missing);
    NoteIfMissing(g_runtime.kxInterfaceName, "kxInterfaceName", missing);
    NoteIfMissing(g_runtime.ukxAdjVolt, "ukxAdjVolt", missing);
    NoteIfMissing(g_runtime.ukxStart, "ukxStart", missing);
    NoteIfMissing(g_runtime.ukxStop, "ukxStop", missing);
    NoteIfMissing(g_runtime.ukxShutdown, "ukxShutdown", missing);
    if (!missing.empty()) {
        window.MessageBox(("KXRUN.DLL lacks " + missing + ".").c_str(), nullptr, MB_OK | MB_ICONERROR);
        window.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
    }
}
