// cptdiff on pairs of scripts made from one example by changing one call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tool_process.h"

namespace cpt::test {
namespace {

const std::string kBase =
    "open_display _ 2 _\n"          // 1
    "set_clip 0 0 719 727\n"        // 2
    "# a comment line\n"            // 3
    "move_to 10 10\n"               // 4
    "fill_rect 20 20 29 24\n"       // 5
    "line_rel 30 0\n"               // 6
    "set_xor_mode\n"                // 7
    "get_colour\n"                  // 8
    "fill_rect 100 100 107 100\n";  // 9

std::string with_line(int line, const std::string& text) {
    std::string s = kBase;
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = s.find('\n', at) + 1;
    return s.substr(0, at) + text + "\n" + s.substr(s.find('\n', at) + 1);
}

class Cptdiff : public ToolProcessTest {
protected:
    ToolRun diff(const std::string& a, const std::string& b, const std::string& options = {}) {
        return run(std::string("'") + CPTDIFF_PATH + "' " + options + " '" + write("a.cpt", a) + "' '" +
                   write("b.cpt", b) + "'");
    }
};

TEST_F(Cptdiff, StopsAtTheFirstCallAfterWhichTheRunsDiffer) {
    struct Case {
        std::string name;
        std::string b;
        std::vector<std::string> want;  // the report, line by line after the paths
    };
    const std::vector<Case> cases{
        {"first call",
         with_line(1, "open_display _ 1 _"),
         {"cptdiff: the runs part at call 1", "  A a.cpt:1: open_display _ 2 _", "  B b.cpt:1: open_display _ 1 _",
          "  state zoommap: "}},
        {"middle call, display only",
         with_line(5, "fill_rect 20 20 29 25"),
         {"cptdiff: the runs part at call 4", "  A a.cpt:5: fill_rect 20 20 29 24",
          "  B b.cpt:5: fill_rect 20 20 29 25",
          "  display: 10 pixels differ within (20,25)-(29,25), 0 lit only in A, 10 only in B"}},
        {"state only",
         with_line(4, "move_to 10 11"),
         {"cptdiff: the runs part at call 3", "  A a.cpt:4: move_to 10 10", "  B b.cpt:4: move_to 10 11",
          "  state cur_y: 10 in A, 11 in B"}},
        {"invisible now, visible later",
         with_line(7, "set_or_mode"),
         {"cptdiff: the runs part at call 6", "  A a.cpt:7: set_xor_mode", "  B b.cpt:7: set_or_mode",
          "  state raster_mode: XOR in A, OR in B"}},
        {"printed result",
         with_line(8, "get_zoom"),
         {"cptdiff: the runs part at call 7", "  A a.cpt:8: get_colour", "  B b.cpt:8: get_zoom",
          "  printed by A: get_colour: result=15", "  printed by B: get_zoom: result=1"}},
        {"last call",
         with_line(9, "fill_rect 100 100 107 101"),
         {"cptdiff: the runs part at call 8", "  A a.cpt:9: fill_rect 100 100 107 100",
          "  B b.cpt:9: fill_rect 100 100 107 101",
          "  display: 8 pixels differ within (100,101)-(107,101), 0 lit only in A, 8 only in B"}},
    };
    for (const Case& c : cases) {
        const ToolRun r = diff(kBase, c.b, "--diff d.png");
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
        std::string out = r.out;
        for (const std::string& p : {path("a.cpt"), path("b.cpt")})
            for (size_t at; (at = out.find(p)) != std::string::npos;)
                out.replace(at, p.size(), p.substr(p.rfind('/') + 1));
        std::vector<std::string> got;
        for (size_t at = 0; at < out.size();) {
            const size_t end = out.find('\n', at);
            got.push_back(out.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_GE(got.size(), c.want.size()) << c.name << "\n" << out;
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(got[i].substr(0, c.want[i].size()), c.want[i]) << c.name;
        EXPECT_EQ(read_text(path("d.png")).substr(0, 4), "\x89PNG") << c.name;
    }
}

TEST_F(Cptdiff, SameRunsAndARunThatEndsFirst) {
    ToolRun r = diff(kBase, kBase);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "cptdiff: the runs agree over all 8 calls\n");

    r = diff(kBase, kBase.substr(0, kBase.find("set_xor_mode")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("B (" + path("b.cpt") + ") ends after 5 calls, where the runs agree; A goes on with " +
                         path("a.cpt") + ":7: set_xor_mode\n"),
              std::string::npos)
        << r.out;

    r = diff(kBase, "fill_rect 1 2\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(path("b.cpt") + ":1: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace cpt::test
