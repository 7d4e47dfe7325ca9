// --why X,Y on cptdraw and cptdos: every call that changed the pixel, in order.
#include <gtest/gtest.h>

#include <string>

#include "tools/tool_process.h"

namespace cpt::test {
namespace {

class WhyOption : public ToolProcessTest {};

TEST_F(WhyOption, ListsEveryCallThatChangedEachPixel) {
    const std::string script = write("s.cpt",
                                     "open_display _ 2 _\n"
                                     "set_clip 0 0 719 727\n"
                                     "fill_rect 10 10 20 20\n"
                                     "set_xor_mode\n"
                                     "fill_rect 12 12 12 12\n"
                                     "line 0 12 30 12   # lights it again\n"
                                     "fill_rect 0 0 5 5\n");
    const ToolRun r = run(std::string("'") + CPTDRAW_PATH + "' --why 12,12 --why=50,50 --why 11,12 " + script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find("why")),
              "why 12,12: line 3: fill_rect 10 10 20 20: 0 -> 1 (OR)\n"
              "why 12,12: line 5: fill_rect 12 12 12 12: 1 -> 0 (XOR)\n"
              "why 12,12: line 6: line 0 12 30 12: 0 -> 1 (XOR)\n"
              "why 12,12: final 1\n"
              "why 50,50: no call changed it; final 0\n"
              "why 11,12: line 3: fill_rect 10 10 20 20: 0 -> 1 (OR)\n"
              "why 11,12: line 6: line 0 12 30 12: 1 -> 0 (XOR)\n"
              "why 11,12: final 0\n");

    for (const char* bad : {"720,0", "0,728", "12", "a,b", "-1,3"}) {
        const ToolRun e = run(std::string("'") + CPTDRAW_PATH + "' --why " + bad + " " + script);
        EXPECT_EQ(e.status, 2) << bad;
        EXPECT_NE(e.err.find("--why"), std::string::npos) << e.err;
    }
}

// A script whose lines end in a CR alone is labelled by the lines it reads as.
TEST_F(WhyOption, LabelsTheLinesOfAScriptWithCrLineEnds) {
    const std::string script = write("cr.cpt", "open_display _ 2 _\rset_clip 0 0 719 727\r\rfill_rect 10 10 20 20\r");
    const ToolRun r = run(std::string("'") + CPTDRAW_PATH + "' --why 12,12 " + script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find("why")),
              "why 12,12: line 4: fill_rect 10 10 20 20: 0 -> 1 (OR)\nwhy 12,12: final 1\n");
}

TEST_F(WhyOption, NamesTheDosProgramsCallByNumber) {
    const ToolRun r = run(std::string("'") + CPTDOS_PATH + "' --write-dir . --why 45,40 DRAW.EXE K", CPT_DOS_PROGRAMS);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("why 45,40: call 8: fill_rect 40 40 199 119: 0 -> 1 (OR)\nwhy 45,40: final 1\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace cpt::test
