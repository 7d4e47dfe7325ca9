// A recorded run replays to the display and state of every step, stepping
// forward from the first display and back from the last.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cptdrv/script/script.h"
#include "picture.h"
#include "run_record.h"
#include "script_steps.h"
#include "tools/tool_process.h"

namespace cpt::test {
namespace {

struct Seen {
    std::vector<uint8_t> display;
    std::vector<int32_t> state;
};

std::vector<int32_t> values(const script::StateFields& f) {
    std::vector<int32_t> v;
    for (const script::StateField& x : f) v.push_back(x.value);
    return v;
}

void apply(const inspect::RunRecord& r, size_t step, std::vector<uint8_t>& display, std::vector<int32_t>& state) {
    for (uint32_t j = r.change_start()[step]; j < r.change_start()[step + 1]; ++j)
        display[r.changes().offsets[j]] ^= r.changes().xors[j];
    for (uint32_t j = r.state_start()[step]; j < r.state_start()[step + 1]; ++j)
        state[r.state_field()[j]] ^= r.state_xor()[j];
}

TEST(RunRecord, EveryExampleReplaysBothWays) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CPT_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".cpt") continue;
        ++examples;
        const std::string text = read_text(entry.path());
        const script::Script script = script::parse_script(text, entry.path().string());
        inspect::ScriptSteps steps(script, text);
        inspect::RunRecord record(steps.display(), steps.driver());
        std::vector<Seen> seen{{record.first_display(), values(record.first_state())}};
        while (!steps.done()) {
            std::string printed = steps.step();
            record.add(printed, steps.display(), steps.driver());
            seen.push_back({{steps.display().begin(), steps.display().begin() + tools::kPictureBytes},
                            values(script::state_fields(steps.driver()))});
        }
        ASSERT_EQ(record.size() + 1, seen.size());
        for (size_t i = 0; i + 1 < record.change_start().size(); ++i)
            for (uint32_t j = record.change_start()[i]; j < record.change_start()[i + 1]; ++j) {
                ASSERT_NE(record.changes().xors[j], 0);
                if (j > record.change_start()[i]) {
                    ASSERT_LT(record.changes().offsets[j - 1], record.changes().offsets[j]);
                }
            }

        std::vector<uint8_t> display = record.first_display();
        std::vector<int32_t> state = values(record.first_state());
        for (size_t i = 0; i < record.size(); ++i) {
            apply(record, i, display, state);
            ASSERT_TRUE(display == seen[i + 1].display) << entry.path() << " step " << i;
            ASSERT_EQ(state, seen[i + 1].state) << entry.path() << " step " << i;
        }
        for (size_t i = record.size(); i-- > 0;) {
            apply(record, i, display, state);
            ASSERT_TRUE(display == seen[i].display) << entry.path() << " back to step " << i;
        }
    }
    EXPECT_GE(examples, 4);
}

// Whichever byte of the drawing state a step changes, padding too, the step
// records exactly the fields whose values differ.
TEST(RunRecord, EachStateByteChangedAloneRecordsTheFieldsItChanged) {
    const std::string text = "open_display _ 2 _\n";
    const script::Script script = script::parse_script(text, "state");
    inspect::ScriptSteps steps(script, text);
    steps.step();
    driver::Driver& d = steps.driver();
    inspect::RunRecord record(steps.display(), d);
    auto* bytes = reinterpret_cast<uint8_t*>(&d.state);
    for (size_t b = 0; b < sizeof(d.state); ++b) {
        const std::vector<int32_t> before = values(script::state_fields(d));
        bytes[b] ^= 0x41;
        const std::vector<int32_t> after = values(script::state_fields(d));
        record.add({}, steps.display(), d);
        std::vector<uint8_t> expected;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) expected.push_back(uint8_t(i));
        const size_t step = record.size() - 1;
        const std::vector<uint8_t> got(record.state_field().begin() + record.state_start()[step],
                                       record.state_field().begin() + record.state_start()[step + 1]);
        EXPECT_EQ(got, expected) << "byte " << b;
        bytes[b] ^= 0x41;
        record.add({}, steps.display(), d);
        EXPECT_EQ(record.state_start()[step + 2] - record.state_start()[step + 1], expected.size()) << "byte " << b;
    }
}

}  // namespace
}  // namespace cpt::test
