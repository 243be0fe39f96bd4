// Running dialogs in a test: modally, as the program does, offscreen (Qt's
// offscreen plugin), with every message box recorded and answered.
#pragma once

#include <QMessageBox>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform.h"

struct BoxRecord {
    std::string title;
    std::string text;
    QMessageBox::Icon icon;
    std::vector<std::string> buttons;  // in the box's order
    const QWidget* owner = nullptr;    // the window the box belongs to
    bool modal = false;
};

// Watches for message boxes; records each once its own loop runs and
// answers it: by `answer` when one is set, else with the next queued
// button, or with its escape button when none is queued.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer();
    ~BoxAnswerer() override;

    void Queue(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
    // Runs while a box is open, before it is answered.
    std::function<void(const BoxRecord&)> whileOpen;
    // Answers in a way of its own: a key, the close box.
    std::function<void(QMessageBox*)> answer;

    std::vector<BoxRecord> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Record(QMessageBox* box);
    std::deque<QMessageBox::StandardButton> answers_;
};

// Runs `dialog` through DoModal; `body` runs once its window is shown,
// then the dialog is ended with IDCANCEL unless `body` ended it. Returns
// what DoModal returned.
int RunModal(CDialog& dialog, const std::function<void()>& body);

// The test program's own file; asked without Qt, so also while the tests
// are being listed.
std::filesystem::path ProgramFile();
// Every box's title: the program file's name without its extension.
std::string ProgramName();

// A click on button `id`, as the mouse gives it; nothing when disabled.
void Click(CWnd& dialog, int id);

// The operator window brought from NoDevice to Ready by Get Hardware, and
// on to Running by a Start of kStartedFile, on a runtime that answers yes
// (the fake runtime's first script).
inline constexpr const char* kStartedFile = "/waves/a.kxw";
void BringToReady(CWnd& dialog);
void BringToRunning(CWnd& dialog);

bool IsEnabled(CWnd& dialog, int id);
bool IsShown(CWnd& dialog, int id);
std::string TextOf(CWnd& dialog, int id);
void SetText(CWnd& dialog, int id, const std::string& text);

// The panel as the operator sees it, for comparing whole configurations.
struct PanelView {
    bool getHardware, start, stop, shutdown, browse;
    std::vector<int> visibleLamps;
    std::string modelName;
    bool operator==(const PanelView&) const = default;
};
PanelView ViewOf(CWnd& dialog);
std::string Describe(const PanelView& view);
