/*
 * Turns a seed into a list of operator steps and puts a step into words. MakeWalk sets up one
 * Generator and asks it for each step in turn; the random engine inside is the one state carried
 * from step to step, so each draw shifts those after it. Values come partly from fixed lists of
 * edge cases and partly from weighted chance. PickableFiles hands out the names that a Browse step
 * may pick, and Describe shows just the answers that bear on the step's action.
 */
#include "Walk.h"

#include <cstdio>
#include <limits>
#include <random>

#include "BrowseDialog.h"
#include "Quoted.h"
#include "StartMessages.h"

namespace {

const std::string kLongName = "/data/" + std::string(600, 'w') + ".kxw";

// File Names that sit on the edges of the extension check.
const std::vector<std::string> kFileNames = {
    "",
    "kxw",
    "kxv",
    ".kxv",
    ".KX",
    "a.kxw ",
    "a.kxwv",
    "A.KXW",
    "b.Kxv",
    "/data/wave.kxw",
    "/data/wave.KXV.txt",
    kWaveformPattern,
    kLongName,
    "/données/Grüße.kxw",
    "/data/波形.KXV",
    "/data/wave.kxé",
};

const std::vector<std::string> kModelNames = {"", "typed by hand", "Прибор", std::string(80, 'M')};

const std::vector<std::string> kPickableFiles = {"wave.kxw", "Wave.KXV", "Grüße.kxv", "notes.txt"};

// The codes that bring an OK box with a message of their own.
const std::vector<std::int32_t> kListedStartCodes = [] {
    // Built from kStartMessages, so that a code added there joins the walks by itself. At least
    // one entry must qualify, as Pick cannot draw from an empty list.
    std::vector<std::int32_t> codes;
    for (const StartMessage& m : kStartMessages)
        if (m.text != nullptr && m.buttons == Buttons::Ok)
            codes.push_back(m.code);
    return codes;
}();
const std::vector<std::int32_t> kStartCodesNextToListed = {
    -1,
    15,
    98,
    100,
    32768,
    32770,
    std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::max()};

class Generator {
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    Step Next()
    {
        // The braces evaluate from left to right, which fixes the order of the draws: action,
        // script, answer, then the text if there is one. A script is drawn for every action, for
        // typing too.
        Step step{NextAction(), {}, NextScript(), Chance(1, 2)};
        if (step.action == Action::TypeFileName)
            step.text = Pick(kFileNames);
        else if (step.action == Action::TypeModelName)
            step.text = Pick(kModelNames);
        else if (step.action == Action::Browse && Chance(1, 2))
            step.text = Pick(kPickableFiles);
        return step;
    }

private:
    bool Chance(int in, int of) { return Below(of) < static_cast<std::uint32_t>(in); }
    // Uniform from 0 to bound - 1. A bound of 0 would wrap round to the whole 32-bit range. The
    // standard leaves the distribution's algorithm to the library, so a seed is sure to give the
    // same walk only with the same standard library.
    std::uint32_t Below(std::uint32_t bound)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
    }
    std::uint32_t Any32() { return static_cast<std::uint32_t>(random_()); }

    template <typename T>
    const T& Pick(const std::vector<T>& items)
    {
        return items[Below(static_cast<std::uint32_t>(items.size()))];
    }

    // Weighted towards the actions that move the panel; Browse is the
    // dearest step, as it opens a file dialog.
    Action NextAction()
    {
        static const std::pair<Action, std::uint32_t> kWeights[] = {
            {Action::GetHardware, 16},  {Action::Start, 22}, {Action::Stop, 10},
            {Action::Shutdown, 8},      {Action::Browse, 2}, {Action::TypeFileName, 14},
            {Action::TypeModelName, 4},
        };
        std::uint32_t total = 0;
        for (const auto& [action, weight] : kWeights)
            total += weight;
        // The weights add up to 76. A roll of 40 passes GetHardware (40 - 16 = 24) and Start (24 -
        // 22 = 2) and ends at Stop, as 2 < 10. The roll is below the total, so the return after
        // the loop is not reached.
        std::uint32_t roll = Below(total);
        for (const auto& [action, weight] : kWeights) {
            if (roll < weight)
                return action;
            roll -= weight;
        }
        return Action::GetHardware;
    }

    RuntimeScript NextScript()
    {
        RuntimeScript script;
        // 0 in 1/4 of the scripts, 1 in 3/8, else an odd number of either sign; the low bit is set
        // to keep that last one from being 0 again.
        script.initResult = Chance(1, 4)   ? 0
                            : Chance(1, 2) ? 1
                                           : static_cast<std::int32_t>(Any32() | 1u);
        const std::uint32_t found = Chance(2, 3) ? 1 + Below(255) : 0;
        const std::uint32_t unread = Below(256);
        const std::uint32_t device = Chance(1, 4) ? 0 : Chance(1, 3) ? 0xFFFF : Below(0x10000);
        // Each part fits its field, so none spills into the next: device 0xFFFF, unread 2 and
        // found 1 give 0xFFFF0201.
        script.status = device << 16 | unread << 8 | found;
        script.modelNameBytes = NextNameBuffer();
        script.startResult = NextStartCode();
        return script;
    }

    // What kxInterfaceName writes: a name and its NUL with leftovers
    // behind it, a full buffer without a NUL, more bytes than the buffer
    // holds, or nothing at all.
    std::string NextNameBuffer()
    {
        switch (Below(4)) {
        case 0: {
            std::string bytes = Text(Below(64));
            bytes += '\0';
            while (bytes.size() < 64 && Chance(3, 4))
                bytes += static_cast<char>(Below(256));
            return bytes;
        }
        case 1:
            return Text(64);
        case 2:
            return Text(64) + Text(1 + Below(16));
        default:
            return {};
        }
    }

    // `length` bytes of text, with now and then a two-byte character.
    std::string Text(std::uint32_t length)
    {
        std::string text;
        while (text.size() < length) {
            // The two-byte character is added only where both bytes fit, so the length comes out
            // exact: at 63 of 64 bytes just a one-byte character can follow. Those run from space
            // to '~', so the text holds no NUL.
            if (text.size() + 2 <= length && Chance(1, 10))
                text += "é";
            else
                text += static_cast<char>(' ' + Below(95));
        }
        return text;
    }

    std::int32_t NextStartCode()
    {
        switch (Below(10)) {
        case 0:
        case 1:
        case 2:
            return 0;
        case 3:
        case 4:
            return 32769;
        case 5:
        case 6:
        case 7:
            return Pick(kListedStartCodes);
        case 8:
            return Pick(kStartCodesNextToListed);
        default:
            return static_cast<std::int32_t>(Any32());
        }
    }

    std::mt19937 random_;
};

}  // namespace

std::vector<std::string> PickableFiles()
{
    return kPickableFiles;
}

std::vector<Step> MakeWalk(std::uint32_t seed, int length)
{
    // The length plays no part in the draws, so a shorter walk from the same seed is the start of
    // a longer one.
    Generator generator(seed);
    std::vector<Step> walk;
    walk.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        walk.push_back(generator.Next());
    return walk;
}

std::string Describe(const Step& step)
{
    const RuntimeScript& s = step.script;
    char status[16];
    std::snprintf(status, sizeof status, "0x%08X", s.status);
    switch (step.action) {
    case Action::GetHardware:
        return "click Get Hardware (ukxInitEx -> " + std::to_string(s.initResult) + ", status " +
               status + ", name buffer " + Quoted(s.modelNameBytes) + ")";
    case Action::Start:
        return "click Start (ukxStart -> " + std::to_string(s.startResult) + ", answer " +
               (step.answerYes ? "Yes" : "No") + ")";
    case Action::Stop:
        return "click Stop";
    case Action::Shutdown:
        return "click Shutdown";
    case Action::Browse:
        return step.text.empty() ? "click Browse, cancel"
                                 : "click Browse, pick " + Quoted(step.text);
    case Action::TypeFileName:
        return "type File Name " + Quoted(step.text);
    case Action::TypeModelName:
        return "type Model Name " + Quoted(step.text);
    }
    return {};
}
