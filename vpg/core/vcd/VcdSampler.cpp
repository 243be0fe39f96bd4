#include "vcd/VcdSampler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <optional>

namespace vpg {

namespace {

constexpr std::uint64_t kNever = UINT64_MAX;

struct UnitName {
    std::uint64_t femtoseconds;
    const char* name;
};
constexpr UnitName kUnits[] = {{1'000'000'000'000'000, "s"},
                               {1'000'000'000'000, "ms"},
                               {1'000'000'000, "us"},
                               {1'000'000, "ns"},
                               {1'000, "ps"},
                               {1, "fs"}};

// A one-bit value as the reader's words carry it (0, 1, x, z as 0 to 3).
constexpr std::uint8_t kX = 2;
constexpr char kBitDigit[] = {'0', '1', 'x', 'z'};

std::uint8_t BitOf(char digit)
{
    return digit == '0' ? 0 : digit == '1' ? 1 : digit == 'x' ? kX : 3;
}

// What the sampler keeps of a code whose changes it follows.
struct Slot {
    std::uint32_t width = 0;    // 0: a code no picked signal has
    bool watched = false;       // for pulses no sample takes
    std::uint8_t bit = kX;      // the value of a one-bit code, as its word has it
    std::size_t value = 0;      // the digits of a wider one in values_
    std::size_t channels = 0;   // its channels in channels_, most significant first
    std::uint32_t channel = 0;  // the first of them
    std::size_t signal = 0;     // the picked signal it belongs to
    std::uint64_t changedAt = 0;
    VcdPlace place;
};

// A value that no sample took.
struct Lost {
    std::uint32_t code;
    std::string value;
    std::uint64_t from, to, sampleBefore;
    VcdPlace place;
};

class Sampler {
public:
    Sampler(const VcdHeader& header, const VcdSignals& signals, const std::vector<Picked>& picked,
            const SamplePlan& plan, const SampleRules& rules, Samples& samples)
        : header_(header),
          signals_(signals),
          picked_(picked),
          plan_(plan),
          rules_(rules),
          samples_(samples),
          slots_(header.codeWidths.size()),
          lastTime_(kNever / header.timescale)
    {
        std::uint32_t most = 0;
        for (const Picked& p : picked)
            for (std::uint32_t c : p.out.channels)
                most = std::max(most, c + 1);
        width_ = (most + 7) / 8;
        words_ = (width_ + 7) / 8;
        now_.assign(words_ * 8, 0);
        unknownNow_.assign(words_ * 8, 0);
        // A spare byte after the channels' for the one-bit codes no picked
        // signal has: their changes are taken as any other's, without a test
        // a change, and their slots keep their values (the clock's, when it
        // is not picked).
        states_.assign(width_ * 8 + 1, 0);
        for (Slot& slot : slots_)
            slot.channel = static_cast<std::uint32_t>(width_ * 8);
        held_.assign(words_ * 8, 0);
        out_.assign(words_ * 8, 0);
        samples_.pattern.vectors = VectorStore(std::max<std::size_t>(width_, 1));
        if (rules.unknown == Unknown::Keep)
            samples_.unknown = VectorStore(std::max<std::size_t>(width_, 1));
        for (std::size_t k = 0; k < picked.size(); ++k) {
            const Picked& p = picked[k];
            samples_.pattern.signals.push_back(p.out);
            std::size_t bit = 0;
            for (std::uint32_t code : signals.All()[p.signal].codes) {
                Slot& slot = slots_[code];
                slot.width = header.codeWidths[code];
                slot.value = values_.size();
                slot.channels = channels_.size();
                slot.signal = k;
                values_.append(slot.width > 1 ? slot.width : 0, 'x');
                channels_.insert(channels_.end(), p.out.channels.begin() + bit,
                                 p.out.channels.begin() + bit + slot.width);
                bit += slot.width;
                slot.channel = channels_[slot.channels];
                order_.push_back(code);
                // Every bit starts unknown.
                for (std::size_t b = 0; b < slot.width; ++b)
                    states_[channels_[slot.channels + b]] = kUnknownState;
            }
        }
        if (plan.mode == SamplePlan::Mode::Clock) {
            clockCode_ = signals.All()[plan.clock].codes[0];
            edge_ = plan.rising ? 1 : 0;
        }
        // The clock's own phases fall between the samples its edges make.
        for (std::uint32_t code : order_)
            slots_[code].watched = !rules.allowGlitches && code != clockCode_;
        next_ = plan.mode == SamplePlan::Mode::Period                         ? plan.offset
                : plan.mode == SamplePlan::Mode::Times && !plan.times.empty() ? plan.times[0]
                                                                              : kNever;
    }

    bool Time(std::uint64_t time, const VcdPlace& place)
    {
        if (time > lastTime_) {
            stopped_ = AtLine(kFormatError, place.line, place.column,
                              "a time below 2^64 femtoseconds", "#" + std::to_string(time));
            return false;
        }
        const std::uint64_t at = time * header_.timescale;
        CloseStep();
        while (next_ < at) {
            if (!Take(next_))
                return false;
            Advance();
        }
        nowTime_ = at;
        return true;
    }

    // Out of line, called once a run: inside the reading loop the compiler
    // runs out of registers for what each change needs.
    [[gnu::noinline]] const std::uint32_t* Bits(const std::uint32_t* w, VcdPlace& place)
    {
        // The fields it reads, as locals: a store to a channel's byte may
        // alias any of them, and they would be loaded again at each change.
        Slot* const slots = slots_.data();
        std::uint8_t* const states = states_.data();
        const std::uint64_t now = nowTime_;
        const std::uint64_t lastSample = lastSample_;
        const auto take = [&](std::uint32_t word, const VcdPlace& at) {
            const std::uint32_t bit = word & 3;
            Slot& slot = slots[word >> 2];
            if (slot.bit == bit)
                return;
            if (slot.changedAt > lastSample && slot.watched)
                NoteLost(word >> 2, slot);
            states[slot.channel] = kState[bit];
            slot.bit = static_cast<std::uint8_t>(bit);
            slot.changedAt = now;
            slot.place = at;
        };
        // The first at its place, the rest each at the first column of the
        // line after (a constant column, not one more register).
        take(*w, place);
        std::uint64_t line = place.line;
        while (*++w < VcdEvents::kTime)
            take(*w, {++line, 1});
        if (line != place.line)
            place = {line, 1};
        return w;
    }

    void Change(std::uint32_t code, const char* digits, const VcdPlace& place)
    {
        if (header_.codeWidths[code] == 1) {
            // A one-bit code written as a vector ("b1 !").
            const std::uint32_t words[] = {code << 2 | BitOf(digits[0]), VcdEvents::kTime};
            VcdPlace at = place;
            Bits(words, at);
            return;
        }
        Slot& slot = slots_[code];
        char* value = values_.data() + slot.value;
        if (slot.width == 0 || std::memcmp(value, digits, slot.width) == 0)
            return;
        if (slot.changedAt > lastSample_ && slot.watched)
            NoteLost(code, slot);
        const std::uint32_t* channels = channels_.data() + slot.channels;
        for (std::uint32_t b = 0; b < slot.width; ++b) {
            states_[channels[b]] = kState[BitOf(digits[b])];
            value[b] = digits[b];
        }
        slot.changedAt = nowTime_;
        slot.place = place;
    }

    Diagnosis Stopped() const { return stopped_; }

    // After the last change: the edge of the last step counts, but no sample
    // falls before the end.
    void Finish()
    {
        CloseStep();
        samples_.end = nowTime_;
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::uint8_t kUnknownState = 2;
    // A byte a channel (its level in bit 0, unknown in bit 1), packed at
    // each sample: no change waits for the one before to the same byte, and
    // no branch on the value (the values of a pattern come at random).
    static constexpr std::uint8_t kState[] = {0, 1, kUnknownState, kUnknownState};

    // A value no sample took (not one of the same time step, nor one
    // before the first sample): an error at the next sample, unless the
    // file ends first.
    [[gnu::noinline]] void NoteLost(std::uint32_t code, const Slot& slot)
    {
        if (taken_ > 0 && slot.changedAt < nowTime_ && !lost_)
            lost_ = Lost{code, ValueOf(slot), slot.changedAt, nowTime_, lastSample_, slot.place};
    }

    std::string ValueOf(const Slot& slot) const
    {
        if (slot.width == 1)
            return std::string(1, kBitDigit[slot.bit]);
        return values_.substr(slot.value, slot.width);
    }

    // Bit `bit` of eight channels' states a byte of bits: bit k from byte k.
    void Pack(unsigned bit, std::vector<std::uint8_t>& bits) const
    {
        for (std::size_t b = 0; b < width_; ++b) {
            std::uint64_t eight;
            std::memcpy(&eight, states_.data() + 8 * b, 8);
            eight = eight >> bit & 0x0101010101010101u;
            bits[b] = static_cast<std::uint8_t>((eight * 0x0102040810204080u) >> 56);
        }
    }

    // The levels of the channels a byte of bits each eight, into now_ (as
    // Pack(0, now_)), in the same pass that looks for an unknown one.
    bool PackLevels()
    {
        std::uint64_t any = 0;
        for (std::size_t b = 0; b < width_; ++b) {
            std::uint64_t eight;
            std::memcpy(&eight, states_.data() + 8 * b, 8);
            any |= eight;
            now_[b] = static_cast<std::uint8_t>(
                ((eight & 0x0101010101010101u) * 0x0102040810204080u) >> 56);
        }
        return (any & 0x0202020202020202u) != 0;
    }

    void CloseStep()
    {
        if (plan_.mode != SamplePlan::Mode::Clock)
            return;
        const std::uint8_t clockValue = slots_[clockCode_].bit;
        if (clockValue == clockBefore_)
            return;
        if (clockValue == edge_)
            pending_.push_back(nowTime_ + plan_.strobe);
        clockBefore_ = clockValue;
        if (next_ == kNever && !pending_.empty())
            next_ = pending_.front();
    }

    void Advance()
    {
        switch (plan_.mode) {
        case SamplePlan::Mode::Period:
            next_ = next_ > kNever - plan_.period ? kNever : next_ + plan_.period;
            break;
        case SamplePlan::Mode::Times:
            next_ = ++timeIndex_ < plan_.times.size() ? plan_.times[timeIndex_] : kNever;
            break;
        case SamplePlan::Mode::Clock:
            pending_.pop_front();
            next_ = pending_.empty() ? kNever : pending_.front();
            break;
        }
    }

    const VcdSignal& SignalOf(std::uint32_t code) const
    {
        return signals_.All()[picked_[slots_[code].signal].signal];
    }

    bool Take(std::uint64_t at)
    {
        if (lost_) {
            const Lost& l = *lost_;
            const VcdSignal& s = SignalOf(l.code);
            stopped_ = AtLine(kFormatError, l.place.line, l.place.column,
                              "a value that lasts until a sample takes it (--allow-glitches "
                              "leaves such pulses out)",
                              s.path + " " + l.value + " from " + TimeText(l.from) + " to " +
                                  TimeText(l.to) + ", between the samples at " +
                                  TimeText(l.sampleBefore) + " and " + TimeText(at));
            return false;
        }
        const bool unknown = PackLevels();
        const std::uint8_t* vector = now_.data();
        if (unknown)
            Pack(1, unknownNow_);
        else if (unknownBefore_)
            std::fill(unknownNow_.begin(), unknownNow_.end(), 0);
        unknownBefore_ = unknown;
        if (unknown) {
            switch (rules_.unknown) {
            case Unknown::Error:
                return FailUnknown(at);
            case Unknown::Keep:
                break;
            case Unknown::Zero:
            case Unknown::One:
            case Unknown::Hold:
                for (std::size_t b = 0; b < out_.size(); ++b) {
                    const std::uint8_t fill = rules_.unknown == Unknown::Zero  ? 0
                                              : rules_.unknown == Unknown::One ? 0xFF
                                                                               : held_[b];
                    out_[b] = static_cast<std::uint8_t>((now_[b] & ~unknownNow_[b]) |
                                                        (fill & unknownNow_[b]));
                }
                vector = out_.data();
                break;
            }
        }
        if (!Store(samples_.pattern.vectors, vector, room_, roomLeft_))
            return false;
        if (rules_.unknown == Unknown::Keep &&
            !Store(samples_.unknown, unknownNow_.data(), unknownRoom_, unknownLeft_))
            return false;
        if (rules_.unknown == Unknown::Hold)
            std::memcpy(held_.data(), vector, width_);
        if (plan_.mode == SamplePlan::Mode::Clock)
            samples_.times.push_back(at);
        ++taken_;
        lastSample_ = at;
        return true;
    }

    bool Store(VectorStore& store, const std::uint8_t* vector, std::uint8_t*& room,
               std::uint64_t& left)
    {
        if (left == 0 && !MoreRoom(store, room, left))
            return false;
        if (left * store.Width() >= 8 * words_) {
            // Whole words, no call: the bytes past a vector's width are 0 in
            // what it copies, as in the room after it.
            for (std::size_t k = 0; k < words_; ++k)
                std::memcpy(room + 8 * k, vector + 8 * k, 8);
        } else {
            std::copy_n(vector, width_, room);
        }
        room += store.Width();
        --left;
        store.Commit(1);
        return true;
    }

    // Once in many vectors: kept out of the way of the copy.
    [[gnu::noinline]] bool MoreRoom(VectorStore& store, std::uint8_t*& room, std::uint64_t& left)
    {
        room = store.Room(std::uint64_t{1} << 16, left);
        if (room == nullptr) {
            stopped_ = Nowhere(kHostMemory, "memory for the vectors", "none left on the host");
            return false;
        }
        return true;
    }

    bool FailUnknown(std::uint64_t at)
    {
        for (std::uint32_t code : order_) {
            const Slot& slot = slots_[code];
            const std::string value = ValueOf(slot);
            if (std::none_of(value.begin(), value.end(),
                             [](char d) { return d == 'x' || d == 'z'; }))
                continue;
            const VcdSignal& s = signals_.All()[picked_[slot.signal].signal];
            const bool initial = slot.place.line == 0;
            stopped_ = AtLine(kFormatError, initial ? s.line : slot.place.line,
                              initial ? 1 : slot.place.column,
                              "0 or 1 for " + s.path + " at the sample at " + TimeText(at) +
                                  " (--x 0, 1 or hold replaces x and z)",
                              value + (initial ? ", unknown from the start" : ""));
            return false;
        }
        return false;
    }

    const VcdHeader& header_;
    const VcdSignals& signals_;
    const std::vector<Picked>& picked_;
    const SamplePlan& plan_;
    const SampleRules& rules_;
    Samples& samples_;

    std::vector<Slot> slots_;           // of each code
    std::uint64_t lastTime_;            // the file's last time below 2^64 femtoseconds
    std::vector<std::uint32_t> order_;  // the picked signals' codes, in their order
    std::string values_;
    std::vector<std::uint32_t> channels_;
    std::size_t width_ = 0;  // bytes a vector
    std::size_t words_ = 0;
    std::vector<std::uint8_t> states_;  // of each channel
    std::vector<std::uint8_t> now_, unknownNow_, held_, out_;

    bool unknownBefore_ = true;  // unknownNow_ may hold a bit
    std::uint64_t nowTime_ = 0;
    std::uint64_t next_ = kNever;
    std::size_t timeIndex_ = 0;
    std::uint64_t taken_ = 0;
    std::uint64_t lastSample_ = 0;
    std::uint8_t* room_ = nullptr;
    std::uint64_t roomLeft_ = 0;
    std::uint8_t* unknownRoom_ = nullptr;
    std::uint64_t unknownLeft_ = 0;

    std::uint32_t clockCode_ = kNone;
    std::uint8_t clockBefore_ = kX;
    std::uint8_t edge_ = 1;
    std::deque<std::uint64_t> pending_;

    std::optional<Lost> lost_;  // the first pulse lost, reported at the sample after it
    Diagnosis stopped_;
};

}  // namespace

std::string TimeText(std::uint64_t femtoseconds, const char* blank)
{
    const UnitName* unit = &kUnits[std::size(kUnits) - 1];
    for (const UnitName& u : kUnits)
        if (femtoseconds >= u.femtoseconds) {
            unit = &u;
            break;
        }
    if (femtoseconds == 0)
        unit = &kUnits[3];
    std::string text = std::to_string(femtoseconds / unit->femtoseconds);
    std::uint64_t rest = femtoseconds % unit->femtoseconds;
    if (rest != 0) {
        std::string digits = std::to_string(rest);
        digits.insert(0, std::to_string(unit->femtoseconds).size() - 1 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text + blank + unit->name;
}

Diagnosis SampleVcd(VcdReader& reader, const VcdHeader& header, const VcdSignals& signals,
                    const std::vector<Picked>& picked, const SamplePlan& plan,
                    const SampleRules& rules, Samples& samples)
{
    Sampler sampler(header, signals, picked, plan, rules, samples);
    if (Diagnosis d = reader.ReadChanges(sampler); !d.Ok())
        return d;
    sampler.Finish();
    return {};
}

}  // namespace vpg
