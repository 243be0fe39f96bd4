// The operator window opened on the recording fake runtime, the panel's
// configurations to compare it with, and readable failure output.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "FakeRuntime.h"
#include "QiroDlg.h"
#include "TableCases.h"

// The model name the fake reports by default.
inline const std::string kFakeModel = "KX-1000";

PanelView NoDeviceView(const std::string& modelName = "");
PanelView ReadyView(const std::string& modelName);
PanelView RunningView(const std::string& modelName);

// The boxes the panel shows: titled with the program's name, no icon.
BoxRecord OkBox(const std::string& text);
BoxRecord YesNoBox(const std::string& text);

// The calls of every accepted Start, before its result is known.
std::vector<RuntimeCall> StartCalls(const std::string& path, std::int32_t kind);

bool operator==(const BoxRecord& a, const BoxRecord& b);
void PrintTo(const BoxRecord& box, std::ostream* os);
void PrintTo(const PanelView& view, std::ostream* os);
void PrintTo(const RuntimeCall& call, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);

// The states a case of the window can start from: Unavailable is No Device
// with Get Hardware disabled, as a failed binding leaves it.
enum class StartState { Unavailable, NoDevice, Ready, Running };

class PanelTest : public testing::Test {
protected:
    // Opens the window, points its binding at `fake` and runs `body`;
    // returns what DoModal returned.
    int Open(const std::function<void()>& body);
    // NoDevice to Ready with the fake's default hardware; empties the log.
    void ReachReady();
    // On through a Start of kStartedFile answered 0; empties the log.
    void ReachRunning();
    // From No Device to `state`; Ready and Running as the two above.
    void Reach(StartState state);

    // Answers every box with its escape button unless told otherwise.
    BoxAnswerer answerer;
    CQiroDlg dlg;
    FakeRuntime fake;
};
