/*
 * Decides whether a fragmented MP4 can be mended, and carries out the repair. A Reading does all
 * the parsing in its constructor: moov's fragment defaults, the layout walk, the times and the
 * copy. Takes builds a Reading with no progress and asks Mends. Repair builds one whose walk
 * reports into the first half of the bar, writes the copy's plan, and turns the dropped byte
 * counts, times and index changes into notes. Without usable fragment defaults Copy stays empty,
 * so Mends is false.
 */
#include "repair/Mp4FragmentRepair.h"

#include "check/DeclaredSize.h"
#include "check/FileBytes.h"
#include "repair/Mp4FragmentCopy.h"
#include "repair/Mp4FragmentTimes.h"
#include "repair/Mp4Tables.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

using Role = TMp4FragmentPart::Role;

// Seconds with two decimals, whatever the locale.
std::string SecondsText(double seconds) {
    std::array<char, 32> text{};
    // to_chars does not depend on the locale, so the decimal separator is always a dot.
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed, 2);
    return std::string(text.data(), written.ptr);
}

// The file's fragments read once, for both the question and the repair.
struct Reading {
    Reading(const TRepairInput& input, const std::function<void(std::int64_t)>& progress)
        : File(input.Bytes) {
        unsigned char head[8];
        // moov is looked up only when the first 8 bytes can be read and IsoFirstBox accepts bytes
        // 4 to 7 as a first box type.
        const std::optional<TMp4Box> moov = File.Read(0, head, sizeof head) && IsoFirstBox(head + 4)
                                                ? ReadMp4TopLevel(File).Moov
                                                : std::nullopt;
        Defaults = moov ? ReadFragmentDefaults(File, *moov) : TMp4FragmentDefaults{};
        // Without any trex defaults nothing else is built, so Copy stays empty and Mends returns
        // false.
        if (Defaults.empty()) {
            return;
        }
        Moov = *moov;
        Layout = ReadMp4FragmentLayout(File, Defaults, input.Stop, progress);
        const std::optional<TMp4Box> mvhd = Mp4Child(File, Moov, Mp4Type("mvhd"));
        // A missing mvhd or time scale passes 0, and av_rescale then makes KeptDuration 0.
        Times = MeasureFragmentTimes(Layout, Defaults,
                                     mvhd ? HeaderTimeScale(File, *mvhd).value_or(0) : 0);
        Copy.emplace(File, Moov, Layout, Times.KeptDuration);
    }

    bool Mends() const {
        // Mends only a fragmented file whose repair changes something: either bytes are dropped or
        // an index changes.
        return Copy && Layout.Fragmented() && (Layout.DropsBytes() || Copy->IndexesChange());
    }

    // The bytes dropped before the dropped end and in it.
    std::pair<std::int64_t, std::int64_t> DroppedBytes() const {
        std::pair<std::int64_t, std::int64_t> dropped{0, 0};
        for (std::size_t i = 0; i < Layout.Parts.size(); ++i) {
            const TMp4FragmentPart& part = Layout.Parts[i];
            // Parts before TailStart count as damage between fragments; parts at or after it count
            // as the cut-off end.
            if (part.What == Role::Dropped || part.What == Role::Unreadable) {
                (i < Layout.TailStart ? dropped.first : dropped.second) +=
                    part.Box.End - part.Box.Start;
            }
        }
        return dropped;
    }

    std::vector<TRepairNote> Notes() const {
        std::vector<TRepairNote> notes;
        const auto [between, tail] = DroppedBytes();
        // The tail note gives seconds only when the dropped fragments show some duration;
        // otherwise it reports just the bytes cut.
        if (tail > 0 && Times.TailSeconds > 0) {
            notes.push_back({MsgRepairDidDropFragments,
                             {std::to_string(tail), SecondsText(Times.TailSeconds)}});
        } else if (tail > 0) {
            notes.push_back({MsgRepairDidCut, {std::to_string(tail)}});
        }
        if (between > 0) {
            notes.push_back({MsgRepairDidSkipDamage,
                             {std::to_string(between), SecondsText(Times.BetweenSeconds)}});
        }
        if (Copy->RebuildsIndex()) {
            notes.push_back({MsgRepairDidIndex, {std::to_string(Copy->IndexEntries())}});
        }
        if (Copy->DropsIndex()) {
            notes.push_back({MsgRepairDidDropIndex, {}});
        }
        return notes;
    }

    TFileBytes& File;
    TMp4Box Moov;
    TMp4FragmentDefaults Defaults;
    TMp4FragmentLayout Layout;
    TMp4FragmentTimes Times;
    std::optional<TMp4FragmentCopy> Copy;
};

} // namespace

bool TMp4FragmentRepair::Takes(const TRepairInput& input) const {
    return Reading(input, {}).Mends();
}

TRepairAnswer TMp4FragmentRepair::Repair(const TRepairInput& input, int out) {
    // The walk takes the first half of the bar, the copy the second.
    const std::int64_t size = input.Bytes.Size();
    // The walk reports offsets up to the file's size, so halving maps the walk onto 0 to size/2.
    const auto half = [&](std::int64_t done) {
        if (input.Progress) {
            input.Progress(done / 2);
        }
    };
    const Reading reading(input, half);
    // Checked first because a stopped walk leaves a layout that covers only part of the file.
    if (reading.Layout.Stopped) {
        return TRepairAnswer::Refuse(MsgRepairStopped);
    }
    if (!reading.Mends()) {
        return TRepairAnswer::Refuse(MsgRepairUnsupported);
    }
    if (!reading.Copy->KeepsFragments()) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    const TRepairPlan plan = reading.Copy->Plan();
    // At least 1, so an empty plan cannot divide by zero.
    const std::int64_t planSize = std::max<std::int64_t>(plan.Size(), 1);
    // The copy's progress is scaled onto size and offset by size, then halved into the second
    // half. For a 1000-byte file and a 500-byte plan, done 250 gives half(1500), which reports
    // 750.
    const std::function<void(std::int64_t)> written = [&](std::int64_t done) {
        half(size + static_cast<std::int64_t>(static_cast<double>(done) / planSize * size));
    };
    // Nonzero means an errno. ECANCELED is reported as a stop, and any other error as a write
    // failure with its text.
    if (const int error = WritePlan(plan, input.Fd, out, input.Stop, written)) {
        return error == ECANCELED
                   ? TRepairAnswer::Refuse(MsgRepairStopped)
                   : TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
    }
    TRepairAnswer answer;
    answer.Done = reading.Notes();
    return answer;
}
