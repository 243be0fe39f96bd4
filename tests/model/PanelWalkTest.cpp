// Random walks through the operator window, each step checked against
// the panel's model: the whole panel, File Name, every runtime call with
// its bytes, every box and what the panel showed while it was open.
//
// A failing walk is shortened by leaving steps out and replaying, and the
// shortest sequence that still fails is printed with its seed. One seed
// alone runs with QIRO_MODEL_SEED=<seed>.
//
// The program runs as built beside the test runtime library, and once more
// as a copy in a folder without one, so that its window opens Unavailable.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "ControlIds.h"
#include "DialogHarness.h"
#include "FakeRuntime.h"
#include "PanelModel.h"
#include "Quoted.h"
#include "QiroDlg.h"
#include "Walk.h"

namespace {

constexpr int kStepsPerWalk = 2000;
// Without a runtime only Browse and typing change anything: fewer walks.
constexpr std::uint32_t kWalks = 10;
constexpr std::uint32_t kWalksWithoutRuntime = 2;

// The answer sets both the number of walks and whether the model expects the runtime to load, so
// the two always go together.
bool RuntimeBesideProgram()
{
    return std::filesystem::exists(ProgramFile().parent_path() / "KxRun.dll");
}

std::vector<std::uint32_t> Seeds()
{
    // A seed from the environment replaces the whole list. Base 0 lets strtoul read 0x10 as 16 and
    // 010 as 8; text that is no number gives seed 0.
    if (const char* seed = std::getenv("QIRO_MODEL_SEED"))
        return {static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0))};
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t seed = 1; seed <= (RuntimeBesideProgram() ? kWalks : kWalksWithoutRuntime);
         ++seed)
        seeds.push_back(seed);
    return seeds;
}

bool IsWaveformName(const QString& name)
{
    return name.endsWith(".kxw", Qt::CaseInsensitive) || name.endsWith(".kxv", Qt::CaseInsensitive);
}

// Answers the file dialog that Browse opens: Cancel, or the file `pick`
// in `folder`, chosen under the filter that lists it.
class FileDialogAnswerer : public QObject {
public:
    // The filter sits on the application object because the dialog is created by the window's own
    // code, so there is no earlier point at which to attach to it. It stays in force until this
    // object is destroyed.
    explicit FileDialogAnswerer(QString folder) : folder_(std::move(folder))
    {
        qApp->installEventFilter(this);
    }
    ~FileDialogAnswerer() override { qApp->removeEventFilter(this); }

    std::string pick;
    int opened = 0;
    bool refused = false;  // the dialog stayed open on the pick

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                ++opened;
                // Show arrives while the dialog is still being shown, so the answer waits for the
                // next turn of the event loop. Passing the dialog as context drops the timer if
                // the dialog is destroyed first.
                QTimer::singleShot(0, dialog, [this, dialog] { Answer(dialog); });
            }
        }
        // Returning false lets the event go on to its receiver; the filter only observes.
        return false;
    }

private:
    void Answer(QFileDialog* dialog)
    {
        // An empty pick skips straight to reject, which is the Cancel case.
        if (!pick.empty()) {
            const QString name = QString::fromStdString(pick);
            if (!IsWaveformName(name))
                dialog->selectNameFilter(dialog->nameFilters().last());
            dialog->setDirectory(folder_);
            dialog->selectFile(name);
            // QFileDialog declares accept protected. Calling it through QDialog is allowed, and
            // since it is virtual the file dialog's own override still runs, with its check of the
            // chosen file.
            static_cast<QDialog*>(dialog)->accept();  // public there
            if (!dialog->isVisible())
                return;
            // Still visible after accept means the file was not taken. The flag lets Differences
            // report that, and the reject below closes the dialog so that the walk can go on.
            refused = true;
        }
        dialog->reject();
    }

    QString folder_;
};

std::string Describe(const RuntimeCall& call)
{
    std::ostringstream text;
    text << call.name << '(';
    for (std::size_t i = 0; i < call.args.size(); ++i)
        text << (i ? ", " : "") << call.args[i];
    if (call.name == "ukxStart") {
        text << ", path " << Quoted(call.path);
        const std::vector<std::uint8_t> expected = ExpectedStartParams();
        // With both ends given, mismatch stops at the end of the shorter range, so the bytes agree
        // only if both ends are reached. If 10 recorded bytes match the start of a longer expected
        // block, the report says 10 bytes, first wrong byte at 10.
        const auto differ =
            std::mismatch(call.params.begin(), call.params.end(), expected.begin(), expected.end());
        if (differ.first == call.params.end() && differ.second == expected.end())
            text << ", StartParams as required";
        else
            text << ", StartParams of " << call.params.size() << " bytes, first wrong byte at "
                 << (differ.first - call.params.begin());
    }
    text << ')';
    return text.str();
}

std::string Describe(const std::vector<RuntimeCall>& calls)
{
    std::string text;
    for (const RuntimeCall& call : calls)
        text += "\n      " + Describe(call);
    return calls.empty() ? " none" : text;
}

std::string Describe(const std::string& text, const std::vector<std::string>& buttons)
{
    std::string line = Quoted(text) + " [";
    for (const std::string& button : buttons)
        line += " " + button;
    return line + " ]";
}

// What differs between the window after a step and the model; empty when
// they agree.
std::string Differences(CWnd& window, const PanelModel& model, const Outcome& expected,
                        const std::vector<RuntimeCall>& calls, const std::vector<BoxRecord>& boxes,
                        const std::vector<PanelView>& viewsWhileOpen,
                        const FileDialogAnswerer& fileDialogs)
{
    // Each aspect adds its own paragraph instead of returning at the first difference, so one
    // report shows everything that went wrong in the step.
    std::string text;
    const PanelView view = ViewOf(window);
    if (view != model.View())
        text += "  panel: expected " + Describe(model.View()) + "\n         got      " +
                Describe(view) + "\n";
    const std::string fileName = TextOf(window, IDC_FILE_NAME);
    if (fileName != model.FileName())
        text += "  File Name: expected " + Quoted(model.FileName()) + ", got " + Quoted(fileName) +
                "\n";
    if (calls != expected.calls)
        text += "  runtime calls: expected" + Describe(expected.calls) + "\n    got" +
                Describe(calls) + "\n";
    // Comparing the sizes first keeps the loop from indexing past either list. It also needs one
    // entry in viewsWhileOpen for each recorded box, which the whileOpen handler in RunWalk
    // supplies.
    bool boxesAgree = boxes.size() == expected.boxes.size();
    for (std::size_t i = 0; boxesAgree && i < boxes.size(); ++i) {
        const QMessageBox::Icon icon =
            expected.boxes[i].errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon;
        // The title is checked against the program's name here, because ExpectedBox holds none.
        boxesAgree = boxes[i].title == ProgramName() && boxes[i].icon == icon &&
                     boxes[i].text == expected.boxes[i].text &&
                     boxes[i].buttons == expected.boxes[i].buttons &&
                     viewsWhileOpen[i] == expected.boxes[i].whileOpen;
    }
    if (!boxesAgree) {
        text += "  boxes: expected";
        for (const ExpectedBox& box : expected.boxes)
            text += "\n      " + std::string(box.errorIcon ? "error icon, " : "") +
                    Describe(box.text, box.buttons) + " over " + Describe(box.whileOpen);
        text += expected.boxes.empty() ? " none\n    got" : "\n    got";
        for (std::size_t i = 0; i < boxes.size(); ++i)
            text += "\n      title " + Quoted(boxes[i].title) +
                    (boxes[i].icon == QMessageBox::NoIcon     ? ", "
                     : boxes[i].icon == QMessageBox::Critical ? ", error icon, "
                                                              : ", another icon, ") +
                    Describe(boxes[i].text, boxes[i].buttons) + " over " +
                    Describe(viewsWhileOpen[i]);
        text += boxes.empty() ? " none\n" : "\n";
    }
    if (fileDialogs.opened != expected.fileDialogs)
        text += "  file dialogs: expected " + std::to_string(expected.fileDialogs) + ", got " +
                std::to_string(fileDialogs.opened) + "\n";
    if (fileDialogs.refused)
        text += "  the file dialog did not take the picked file\n";
    return text;
}

// Whether the control is enabled is not asked here. For a control that is off, the model returns
// an empty Outcome, and the comparison then shows whether the window also did nothing.
void Perform(CWnd& window, const Step& step)
{
    switch (step.action) {
    case Action::GetHardware:
        return Click(window, IDC_GET_HARDWARE);
    case Action::Start:
        return Click(window, IDC_START);
    case Action::Stop:
        return Click(window, IDC_STOP);
    case Action::Shutdown:
        return Click(window, IDC_SHUTDOWN);
    case Action::Browse:
        return Click(window, IDC_BROWSE);
    case Action::TypeFileName:
        return SetText(window, IDC_FILE_NAME, step.text);
    case Action::TypeModelName:
        return SetText(window, IDC_MODEL_NAME, step.text);
    }
}

// The count includes the failing step: a difference after index 4 is stored as 5, so resizing a
// sequence to stepsRun keeps that step as its last.
struct Mismatch {
    std::size_t stepsRun;  // 0: they differed when the window opened
    std::string differences;
};

// Opens a fresh operator window and runs `steps` in it, stopping at the
// first step after which window and model disagree.
std::optional<Mismatch> RunWalk(const std::vector<Step>& steps, const QString& folder)
{
    BoxAnswerer boxes;
    FileDialogAnswerer fileDialogs(folder);
    CQiroDlg dlg;
    FakeRuntime fake;
    PanelModel model(folder.toStdString(), RuntimeBesideProgram());
    const Outcome opening = model.Open();

    const Step* current = nullptr;
    std::vector<PanelView> viewsWhileOpen;
    // Set before RunModal, because a box can already appear while the window opens. The panel must
    // be read here, with the box still up, to be comparable with ExpectedBox::whileOpen.
    boxes.whileOpen = [&](const BoxRecord& box) {
        viewsWhileOpen.push_back(ViewOf(dlg));
        // Two buttons mean a Yes/No question, answered from the same answerYes flag that the model
        // reads. The box expected at opening has only OK, so current is not needed before the
        // first step sets it.
        if (box.buttons.size() == 2)
            boxes.Queue(current->answerYes ? QMessageBox::Yes : QMessageBox::No);
    };

    std::optional<Mismatch> mismatch;
    RunModal(dlg, [&] {
        fake.Install();
        // The call list is passed empty, and Open records no calls either, so this first check
        // covers the panel, File Name, boxes and file dialogs.
        std::string differences =
            Differences(dlg, model, opening, {}, boxes.boxes, viewsWhileOpen, fileDialogs);
        if (!differences.empty()) {
            mismatch = Mismatch{0, std::move(differences)};
            return;
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Everything recorded is reset before the step, since Differences compares one step's
            // Outcome and leftovers would count against the next. The script and current must be
            // in place before Perform, which sets off the calls and boxes that use them.
            current = &steps[i];
            fake.script = current->script;
            fake.Clear();
            boxes.boxes.clear();
            viewsWhileOpen.clear();
            // The text is handed over for every action, but it matters only when a file dialog
            // opens; for typing steps it is the typed text and stays unused here.
            fileDialogs.pick = current->text;
            fileDialogs.opened = 0;
            fileDialogs.refused = false;

            Perform(dlg, *current);
            const Outcome expected = model.Apply(*current);
            differences = Differences(dlg, model, expected, fake.calls, boxes.boxes, viewsWhileOpen,
                                      fileDialogs);
            if (!differences.empty()) {
                mismatch = Mismatch{i + 1, std::move(differences)};
                return;
            }
        }
    });
    return mismatch;
}

// Leaves out ever smaller runs of steps as long as what is left still
// fails, and ends each candidate at its failing step.
std::vector<Step> Shortest(std::vector<Step> steps, const Mismatch& first, const QString& folder)
{
    // Steps after the first failure were never run, so they go at once. If the window already
    // differed on opening, this leaves an empty sequence, which is returned unchanged.
    steps.resize(first.stepsRun);
    // The chunk halves down to 1: ten steps are tried with runs of 5, 2 and 1. The loop has no
    // condition of its own because it returns after the pass with single steps.
    for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);; chunk /= 2) {
        // After a successful removal start stays put, because the following steps have moved into
        // that place. The size check ends the pass once a single step is left.
        for (std::size_t start = 0; start < steps.size() && steps.size() > 1;) {
            std::vector<Step> candidate(steps.begin(),
                                        steps.begin() + static_cast<std::ptrdiff_t>(start));
            // The min clamps a run that reaches past the end: with ten steps, start 8 and chunk 5,
            // only the last two are left out.
            candidate.insert(
                candidate.end(),
                steps.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, steps.size())),
                steps.end());
            // Each candidate is replayed in a fresh window and model. Any mismatch counts, so the
            // shortened sequence may fail in a different way from the full walk.
            if (const std::optional<Mismatch> mismatch = RunWalk(candidate, folder)) {
                candidate.resize(mismatch->stepsRun);
                steps = std::move(candidate);
            } else {
                start += chunk;
            }
        }
        if (chunk == 1)
            return steps;
    }
}

class PanelWalk : public testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The model builds its path as folder plus name and it is compared as text, so symbolic
        // links are resolved once here and both the dialog and the model get the same spelling.
        folder_ = QDir(dir_.path()).canonicalPath();
        // Empty files are enough, since they only have to exist for the dialog to accept them. A
        // failed assertion here keeps the test body from running.
        for (const std::string& name : PickableFiles()) {
            QFile file(folder_ + "/" + QString::fromStdString(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_P(PanelWalk, FollowsTheModel)
{
    const std::uint32_t seed = GetParam();
    const std::vector<Step> walk = MakeWalk(seed, kStepsPerWalk);
    const std::optional<Mismatch> mismatch = RunWalk(walk, folder_);
    if (!mismatch)
        return;

    const std::vector<Step> shortest = Shortest(walk, *mismatch, folder_);
    // Shortest returns only the steps, so the sequence is run once more to get the differences
    // that belong to it. The report prints those of the full walk first and these after the list
    // of steps.
    const std::optional<Mismatch> last = RunWalk(shortest, folder_);
    std::ostringstream report;
    report << "seed " << seed << ": window and model part "
           << (mismatch->stepsRun == 0 ? std::string("when the window opens")
                                       : "after step " + std::to_string(mismatch->stepsRun) +
                                             " of " + std::to_string(walk.size()))
           << ":\n"
           << mismatch->differences << "shortest failing sequence, " << shortest.size()
           << " steps:\n";
    for (std::size_t i = 0; i < shortest.size(); ++i)
        report << "  " << i + 1 << ". " << Describe(shortest[i]) << "\n";
    report << (last ? last->differences : std::string("  (passes when replayed alone)\n"))
           << "replay: QIRO_MODEL_SEED=" << seed << " " << ProgramFile().string();
    ADD_FAILURE() << report.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PanelWalk, testing::ValuesIn(Seeds()),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             // The seed becomes part of the test name, so a failing seed can be
                             // read from the name; letters and digits alone keep it valid for
                             // GoogleTest.
                             return "seed" + std::to_string(info.param);
                         });

}  // namespace
