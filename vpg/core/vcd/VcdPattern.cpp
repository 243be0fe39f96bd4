/*
 * Reads the VCD options and turns a dump into a pattern. PatternOfVcd reads the header, picks the
 * signals, plans the sampling, runs it and derives the timing from the result; the first step that
 * fails ends it with its diagnosis. ParseVcdOption judges one option at a time, and
 * VcdOptionsMisuse judges them together. That second check has to pass before PatternOfVcd, which
 * reads the period without a test when no clock is named.
 */
#include "vcd/VcdPattern.h"

#include <map>
#include <numeric>

#include "formats/KxvQuantity.h"
#include "vcd/VcdSignals.h"

namespace vpg {

namespace {

const char* KindName(VcdKind kind)
{
    switch (kind) {
    case VcdKind::Real:
        return "real-valued";
    case VcdKind::Event:
        return "an event";
    case VcdKind::String:
        return "a string";
    case VcdKind::Logic:
        break;
    }
    return "logic";
}

// The signals of the pattern: those chosen, or every logic signal once.
Diagnosis Pick(const VcdSignals& signals, const VcdOptions& options, std::vector<Picked>& picked,
               std::vector<std::string>& warnings)
{
    // These lists and `picked` grow together in `add`, so index k means the same signal in all
    // four.
    std::vector<Signal> outs;
    std::vector<std::uint32_t> widths;
    std::vector<const VcdSignal*> chosen;
    auto add = [&](std::size_t index, const std::vector<std::uint32_t>& channels) {
        picked.push_back({index, {}});
        chosen.push_back(&signals.All()[index]);
        outs.push_back({"", channels});
        widths.push_back(signals.All()[index].width);
    };
    // Without a choice, a signal that is not logic is left out with a warning; one asked for by
    // name is an error instead.
    if (options.signals.empty()) {
        for (std::size_t k = 0; k < signals.All().size(); ++k) {
            const VcdSignal& s = signals.All()[k];
            if (s.kind == VcdKind::Logic)
                add(k, {});
            else
                warnings.push_back(s.path + " is " + KindName(s.kind) + ", left out");
        }
    } else {
        for (const SignalChoice& choice : options.signals) {
            std::string error;
            const std::size_t index = signals.Find(choice.name, error);
            if (!error.empty())
                return Nowhere(kFormatError, "a signal of the file for --signals " + choice.name,
                               error);
            const VcdSignal& s = signals.All()[index];
            if (s.kind != VcdKind::Logic)
                return Nowhere(kFormatError, "a logic signal for --signals " + choice.name,
                               s.path + ", " + KindName(s.kind));
            // Compares the signals found rather than the names written, so two names that lead to
            // the same signal are caught too.
            for (const Picked& p : picked)
                if (p.signal == index)
                    return Nowhere(kFormatError, "each signal once in --signals",
                                   choice.name + " is " + s.path + ", named before");
            add(index, choice.channels);
        }
    }
    if (picked.empty())
        return Nowhere(kNoSignal, "a logic signal in the file", "none");
    // A bit of a bus written bit by bit may be a signal of its own as well.
    std::map<std::uint32_t, const VcdSignal*> owner;
    // emplace keeps the first owner of a code, so a second claim finds it: if one signal has codes
    // 4 and 5 and the next has 5, the next fails and the message names both.
    for (const VcdSignal* s : chosen)
        for (std::uint32_t code : s->codes)
            if (const auto [it, added] = owner.emplace(code, s); !added)
                return Nowhere(kSignalConflict, "signals of their own values",
                               s->path + " shares its values with " + it->second->path);
    std::string error;
    const std::vector<std::string> names = PatternNames(chosen, error);
    if (!error.empty())
        return Nowhere(kSignalConflict, "signals of distinct names", error);
    // The names go in before AssignChannels, whose error texts quote them.
    for (std::size_t k = 0; k < outs.size(); ++k)
        outs[k].name = names[k];
    error = AssignChannels(outs, widths);
    if (!error.empty())
        return Nowhere(kFormatError, "channels that fit the signals", error);
    for (std::size_t k = 0; k < outs.size(); ++k)
        picked[k].out = outs[k];
    return {};
}

// The timing of what was sampled: the period, or the spacing of the clock's
// samples when it is regular, else time stamps in their greatest common step.
Diagnosis TimeSamples(const SamplePlan& plan, Samples& samples)
{
    Pattern& pattern = samples.pattern;
    const std::uint64_t count = pattern.vectors.Size();
    if (count == 0)
        return Nowhere(kFormatError, "a sample before the file's end at " + TimeText(samples.end),
                       "none");
    if (plan.mode == SamplePlan::Mode::Period) {
        pattern.timing = {TimingMode::Interval, plan.period};
        pattern.length = count;
        return {};
    }
    const std::vector<std::uint64_t>& times = samples.times;
    // A spacing needs two samples. The message reads times[0], so clock sampling must have stored
    // a time for the vector counted above.
    if (times.size() < 2)
        return Nowhere(kFormatError, "two clock edges or more before the file's end",
                       "one, at " + TimeText(times[0]));
    // gcd(0, x) is x, so the first distance sets the step and later ones can only shrink it. Times
    // 10, 30, 60 lie 20 and 50 from the first: the step is 10, the ticks are 0, 2, 5 and the
    // length is 6. Times 10, 30, 50 are regular: an interval of 20 and a length of 3.
    std::uint64_t step = 0;
    bool regular = true;
    for (std::size_t k = 1; k < times.size(); ++k) {
        const std::uint64_t gap = times[k] - times[k - 1];
        regular = regular && (k == 1 || gap == times[1] - times[0]);
        step = std::gcd(step, times[k] - times[0]);
    }
    if (regular) {
        pattern.timing = {TimingMode::Interval, times[1] - times[0]};
        pattern.length = count;
        return {};
    }
    pattern.timing = {TimingMode::TimeStamp, step};
    pattern.ticks.clear();
    // Irregular times cannot all equal the first, so the step is not zero here.
    for (std::uint64_t t : times)
        pattern.ticks.push_back((t - times[0]) / step);
    pattern.length = pattern.ticks.back() + 1;
    return {};
}

}  // namespace

std::string ParseTime(std::string_view text, std::uint64_t& femtoseconds)
{
    Cursor cursor{text};
    const QuantityFault fault = ReadQuantity(cursor, Quantity::Time, femtoseconds);
    if (!fault.expected.empty())
        return "expected " + fault.expected + ", found " + fault.found;
    // The time must be the whole text apart from blanks after it: "40ns x" fails although its
    // start reads well.
    cursor.SkipBlanks();
    if (cursor.pos != text.size())
        return "expected a time such as 40ns, found \"" + std::string(text) + "\"";
    return "";
}

bool IsVcdFlag(std::string_view name)
{
    return name == "--allow-glitches";
}

// The result tells only whether the name is known. A known name with a wrong value also gives
// true, and may have stored something, so the caller must look at `error` before using the
// options.
bool ParseVcdOption(std::string_view name, const std::string& value, VcdOptions& options,
                    std::string& error)
{
    error.clear();
    if (name == "--allow-glitches") {
        options.rules.allowGlitches = true;
    } else if (name == "--period") {
        std::uint64_t t = 0;
        error = ParseTime(value, t);
        options.period = t;
    } else if (name == "--offset") {
        error = ParseTime(value, options.offset);
        // Kept apart from the value because 0 is both the default and a valid offset;
        // VcdOptionsMisuse needs to know which it was.
        options.offsetGiven = true;
    } else if (name == "--strobe") {
        error = ParseTime(value, options.strobe);
        options.strobeGiven = true;
    } else if (name == "--timescale") {
        std::uint64_t t = 0;
        error = ParseTime(value, t);
        options.timescale = t;
    } else if (name == "--clock") {
        std::string clock = value;
        // Only a last part that is exactly "rising" or "falling" is cut off; any other colon stays
        // in the name. "a:b:falling" gives the clock "a:b" on its falling edge, "a:b" stays whole
        // and leaves the edge as it was, and ":rising" fails for want of a name.
        const std::size_t colon = clock.rfind(':');
        const std::string edge = colon == std::string::npos ? "" : clock.substr(colon + 1);
        if (edge == "rising" || edge == "falling") {
            options.rising = edge == "rising";
            clock.resize(colon);
        }
        if (clock.empty())
            error = "expected a signal's name";
        options.clock = clock;
    } else if (name == "--signals") {
        // Adds to the choices already there, so a repeated --signals extends the list.
        error = ParseSignalChoices(value, options.signals);
    } else if (name == "--x") {
        static constexpr std::pair<std::string_view, Unknown> kRules[] = {{"error", Unknown::Error},
                                                                          {"0", Unknown::Zero},
                                                                          {"1", Unknown::One},
                                                                          {"hold", Unknown::Hold}};
        // The error stands unless a word of the table matches and clears it.
        error = "expected error, 0, 1 or hold, found \"" + value + "\"";
        for (const auto& [word, rule] : kRules)
            if (value == word) {
                options.rules.unknown = rule;
                error.clear();
            }
    } else {
        return false;
    }
    return true;
}

std::string VcdOptionsMisuse(const VcdOptions& options)
{
    // Past the first two tests exactly one of period and clock is set; the other two refuse an
    // offset or strobe that the chosen mode would not read.
    const bool clocked = !options.clock.empty();
    if (!options.period && !clocked)
        return "a VCD needs --period or --clock";
    if (options.period && clocked)
        return "--period and --clock exclude each other";
    if (options.offsetGiven && clocked)
        return "--offset goes with --period; with --clock, --strobe";
    if (options.strobeGiven && !clocked)
        return "--strobe goes with --clock";
    return "";
}

Diagnosis PatternOfVcd(Source& source, const VcdOptions& options, Samples& samples,
                       std::vector<std::string>& warnings)
{
    VcdReader reader(source);
    VcdHeader header;
    if (Diagnosis d = reader.ReadHeader(header); !d.Ok())
        return d;
    // Zero stands for a header without a timescale. The option only fills that gap and does not
    // override a timescale the file gives.
    if (header.timescale == 0) {
        if (!options.timescale)
            return Nowhere(kFormatError, "$timescale in the header (or --timescale)", "none");
        header.timescale = *options.timescale;
    }
    const VcdSignals signals(header);
    std::vector<Picked> picked;
    if (Diagnosis d = Pick(signals, options, picked, warnings); !d.Ok())
        return d;
    SamplePlan plan;
    if (options.clock.empty()) {
        plan.period = *options.period;
        plan.offset = options.offset;
    } else {
        plan.mode = SamplePlan::Mode::Clock;
        std::string error;
        // The clock is looked up apart from the picked signals, so it can steer the sampling
        // without being in the pattern.
        plan.clock = signals.Find(options.clock, error);
        if (!error.empty())
            return Nowhere(kFormatError, "a signal of the file for --clock " + options.clock,
                           error);
        const VcdSignal& clock = signals.All()[plan.clock];
        if (clock.kind != VcdKind::Logic || clock.width != 1)
            return Nowhere(kFormatError, "a one-bit logic signal for --clock",
                           clock.path + " of " + std::to_string(clock.width) + " bits");
        plan.rising = options.rising;
        plan.strobe = options.strobe;
    }
    // Uses the reader that has already read the header, so the two calls must stay in this order.
    if (Diagnosis d = SampleVcd(reader, header, signals, picked, plan, options.rules, samples);
        !d.Ok())
        return d;
    // Comes last because the timing depends on how many samples were taken and, with a clock,
    // when.
    return TimeSamples(plan, samples);
}

}  // namespace vpg
