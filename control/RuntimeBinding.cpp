#include "RuntimeBinding.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "CWnd.h"
#include "ControlIds.h"
#include "Library.h"

RuntimeBinding g_runtime;

namespace {

// The entry points the panel never calls, which a library may lack.
const std::string_view kNeverCalled[] = {"ukxKeyEvent"};

// Looks `name` up into `holder`. An entry point the panel calls and the
// library lacks is added to `missing`.
template <class Function>
void LookUp(Function& holder, const char* name, std::string& missing)
{
    // By way of void (*)(), which stands for a function of any type.
    holder = reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(g_runtime.module, name)));
    if (holder != nullptr || std::ranges::find(kNeverCalled, name) != std::end(kNeverCalled))
        return;
    missing += missing.empty() ? "" : ", ";
    missing += name;
}

}  // namespace

void BindRuntime(CWnd& window)
{
    g_runtime.module = LoadLibraryBesideProgram("KxRun.dll");
    if (g_runtime.module == nullptr) {
        window.MessageBox("Can NOT Load KXRUN.DLL", nullptr, MB_OK | MB_ICONERROR);
        window.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
        return;
    }

    // A missing entry point that the panel calls must never be called, so
    // the panel stays where no device button can be clicked.
    std::string missing;
#define KXRUN_LOOK_UP(name, bytes) LookUp(g_runtime.name, #name, missing);
    KXRUN_ENTRY_POINTS(KXRUN_LOOK_UP)
#undef KXRUN_LOOK_UP
    if (!missing.empty()) {
        window.MessageBox(("KXRUN.DLL lacks " + missing + ".").c_str(), nullptr,
                          MB_OK | MB_ICONERROR);
        window.GetDlgItem(IDC_GET_HARDWARE)->EnableWindow(FALSE);
    }
}
