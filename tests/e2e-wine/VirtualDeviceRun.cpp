// QIRO.exe under Wine on the virtual pattern generator, the KxRun.dll beside
// it in the build folder: a whole run for each waveform file given.
//
//   QiroVirtualRun.exe QIRO.exe DUMP-FOLDER WAVEFORM-FILE...
//
// Get Hardware finds the device; Start of each file starts output (the
// close-frequency warning is asked and answered Yes); Stop, then Shutdown
// returns the panel to no device; Esc ends the program. Each Start writes
// its dump to DUMP-FOLDER\<file name>.vcd, which compare-dumps.sh compares
// with the Linux build's. Run in a session of its own (session.sh).
#include <windows.h>

#include <cstdio>
#include <string>

#include "ControlIds.h"
#include "QiroRun.h"

namespace {

std::string NameOf(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

void RunFile(const std::string& program, const std::string& dumps, const std::string& file)
{
    SetEnvironmentVariableA("KXVPG_OUTPUT", (dumps + "\\" + NameOf(file) + ".vcd").c_str());
    QiroRun run({program, ""}, RunSetup(Library::InPlace));
    run.WaitForWindow();
    GetVirtualDevice(run);
    run.TypeInto(IDC_FILE_NAME, file);
    run.Click(IDC_START);
    // The close-frequency file asks whether to run at the closest timing.
    if (NameOf(file) == "close-frequency.kxv") {
        const Box box = run.WaitForBox();
        Check(box.buttons == std::vector<int>{IDYES, IDNO},
              "the warning is no Yes/No question: " + box.text);
        run.Answer(box, IDYES);
    }
    QiroRun::WaitUntil([&] { return run.Visible(IDC_LAMP_RUN) && !run.Enabled(IDC_START); },
                       "output running");
    run.CheckNoBox();
    run.Click(IDC_STOP);
    QiroRun::WaitUntil([&] { return run.Visible(IDC_LAMP_READY) && run.Enabled(IDC_START); },
                       "output stopped");
    run.Click(IDC_SHUTDOWN);
    QiroRun::WaitUntil(
        [&] { return run.Visible(IDC_LAMP_IDLE) && run.Text(IDC_MODEL_NAME).empty(); },
        "no device after Shutdown");
    EndByEsc(run);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: QiroVirtualRun QIRO.exe DUMP-FOLDER WAVEFORM-FILE...\n");
        return 2;
    }
    const std::string program = WindowsPath(argv[1]);
    const std::string dumps = WindowsPath(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string file = WindowsPath(argv[i]);
        try {
            RunFile(program, dumps, file);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "FAILED %s: %s\n", file.c_str(), failure.what());
            return 1;
        }
        std::printf("passed %s\n", file.c_str());
    }
    return 0;
}
