// One operator action with everything the world answers during it: what
// the runtime returns and how the operator answers a question or the
// file dialog. A walk is a list of these, made from a seed alone, so that
// it replays exactly and can be shortened step by step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FakeRuntime.h"

enum class Action { GetHardware, Start, Stop, Shutdown, Browse, TypeFileName, TypeModelName };

struct Step {
    Action action;
    // TypeFileName, TypeModelName: the text typed. Browse: the name of the
    // file picked in the walk's folder, or empty for Cancel.
    std::string text;
    RuntimeScript script;
    bool answerYes;  // to the Yes/No question
};

// Waveform folder of a walk: the files that Browse may pick.
std::vector<std::string> PickableFiles();

std::vector<Step> MakeWalk(std::uint32_t seed, int length);

// One line naming the action and the answers it meets.
std::string Describe(const Step& step);
