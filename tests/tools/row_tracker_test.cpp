// The box the raster table is handed (or a block entry works out) bounds what
// an entry changes: recording only inside it finds the same changes, call by
// call, as comparing the whole display, for the examples and for random calls
// of every entry trusted that way, in both raster modes, zoomed and offset.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/script/script.h"
#include "row_tracker.h"
#include "run_record.h"
#include "script_steps.h"
#include "tools/tool_run.h"

namespace cpt::test {
namespace {

// Records the script twice, inside the boxes and over the whole display.
void expect_same_changes(const std::string& text, const std::string& name) {
    const script::Script script = script::parse_script(text, name);
    inspect::ScriptSteps boxed(script, text, true), whole(script, text, false);
    inspect::RunRecord in_boxes(boxed.display(), boxed.driver()), everywhere(whole.display(), whole.driver());
    while (!boxed.done()) {
        const int line = boxed.next().line;
        std::string printed = boxed.step();
        in_boxes.add(printed, boxed.display(), boxed.driver(), boxed.changed_box());
        printed = whole.step();
        everywhere.add(printed, whole.display(), whole.driver());
        ASSERT_EQ(in_boxes.changes().offsets, everywhere.changes().offsets) << name << ":" << line;
    }
    EXPECT_EQ(in_boxes.changes().xors, everywhere.changes().xors) << name;
}

TEST(RowTracker, BoxesHoldEveryChangeOfTheExamples) {
    int examples = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(CPT_SOURCE_DIR) + "/examples")) {
        if (e.path().extension() != ".cpt") continue;
        ++examples;
        expect_same_changes(read_text(e.path()), e.path().string());
    }
    EXPECT_GE(examples, 4);
}

// A call of `entry` with arguments of each kind at random.
std::string random_call(const frame::EntryInfo& entry, std::mt19937& rng) {
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::ostringstream s;
    s << entry.name;
    for (size_t i = 0; i < entry.args.size(); ++i) {
        const char kind = entry.args[i];
        s << ' ';
        switch (kind) {
        case 's':
            // A point list's count, which its four pairs must cover; else a coordinate.
            if (i + 1 < entry.args.size() && entry.args[i + 1] == 'l') s << between(0, 4);
            else s << between(-40, 760);
            break;
        case 'u': s << between(0, 12); break;
        case 'c':
        case 'p': s << "\"Ab_|\""; break;
        case 'l': s << '[' << between(0, 700) << ',' << between(0, 700) << ",1,0,0,1,-3,2]"; break;
        case 'x':  // as many bytes as the largest rows x bytes drawn here
            s << "bytes:";
            for (int b = 0; b < 12 * 12; ++b) s << "A5C3"[b % 4] << "5A3C"[b % 4];
            break;
        default: s << '_'; break;
        }
    }
    return s.str();
}

TEST(RowTracker, BoxesHoldEveryChangeOfRandomCalls) {
    std::mt19937 rng(5);
    for (size_t slot = 0; slot < frame::kSlotCount; ++slot) {
        const frame::EntryInfo& entry = frame::kEntryTable[slot];
        const bool block = entry.name == "clear_rect" || entry.name == "invert_rect";
        if (!block && !inspect::slot_draws_only_through_raster_table(int(slot))) continue;
        std::ostringstream script;
        script << "open_display _ 3 _\nset_clip 0 0 719 727\n";
        for (int i = 0; i < 60; ++i) {
            if (i % 20 == 10) script << "set_xor_mode\n";
            if (i % 20 == 0) script << "set_or_mode\n";
            if (i == 30) script << "set_clip -20 -10 600 500\nset_origin 30 40\nset_zoom 2\n";
            script << random_call(entry, rng) << "\n";
        }
        expect_same_changes(script.str(), std::string(entry.name));
    }
}

}  // namespace
}  // namespace cpt::test
