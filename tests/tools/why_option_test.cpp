// --why X,Y on cptdraw and cptdos: every call that changed the pixel, in order.
#include <gtest/gtest.h>

#include <string>

#include <sstream>
#include <vector>

#include "pixel_watch.h"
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

// The calls kept are bounded (6.7 M calls once took 728 MB): past the bound
// none is kept, and the report says where the lists end.
TEST(PixelWatchBound, StopsKeepingCallsAtItsBound) {
    inspect::PixelWatch watch(4 * (sizeof(inspect::PixelEvent) + 10));
    watch.add({0, 0});
    std::vector<uint8_t> display(65536);
    for (int i = 0; i < 10; ++i) {
        watch.before(display, raster::RasterMode::Xor);
        display[0] ^= 0x80;
        watch.after(display, [&] { return inspect::CallLabel{"line " + std::to_string(i + 1), "fill"}; });
    }
    EXPECT_TRUE(watch.full());
    EXPECT_EQ(watch.events(0).size(), 4u);
    std::ostringstream out;
    watch.report(out, display);
    EXPECT_NE(out.str().find("why 0,0: line 4: fill: 1 -> 0 (XOR)\nwhy 0,0: more changes than --why keeps (0 MiB of "
                             "them): the lists end before line 5\nwhy 0,0: final 0\n"),
              std::string::npos)
        << out.str();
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
