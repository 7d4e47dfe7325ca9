// cptview as a process: what it writes and how it fails. The page itself is
// tested in a browser (tests/viewer).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/tool_process.h"

namespace cpt::test {
namespace {

class Cptview : public ToolProcessTest {
protected:
    ToolRun view(const std::string& script, const std::string& page = "page.html") {
        return run(std::string("'") + CPTVIEW_PATH + "' '" + write("s.cpt", script) + "' " + page);
    }
};

TEST_F(Cptview, WritesOnePageThatNeedsNothingElse) {
    const ToolRun r = view("open_display _ 2 _\nset_clip 0 0 719 727\nline 0 0 100 100\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = read_text(path("page.html"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* outside : {"http:", "https:", "src=", "href=", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    EXPECT_NE(page.find(path("s.cpt")), std::string::npos) << "the title names the script";
}

TEST_F(Cptview, AFailingScriptGivesThePageUpToItsFailure) {
    // No WorkBuffer before the display is opened: line 3 fails as it runs.
    ToolRun r = view("get_colour\nmove_to 1 2\n@peek workbuf:0 4\nline 0 0 9 9\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(path("s.cpt") + ":3: "), std::string::npos) << r.err;
    const std::string page = read_text(path("page.html"));
    EXPECT_NE(page.find("</html>"), std::string::npos) << "the page of the first two lines is written";

    r = view("open_display _ 2 _\nnot_an_entry 1\n", "never.html");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(path("s.cpt") + ":2: "), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("never.html"))) << "a script that does not parse runs nothing";
    EXPECT_EQ(view("open_display _ 2 _\n", "").status, 2);
}

// Memory stays within a chunk of the run and the page within --max-run: a
// run that would pass it stops before the call that could, with its page up
// to there (4,000 whole-display XOR fills once took 2.8 GB).
TEST_F(Cptview, ARunThatWouldPassItsBoundStopsBeforeIt) {
    std::string fills = "open_display _ 1 _\nset_clip 0 0 719 727\nset_xor_mode\n";
    for (int i = 0; i < 40; ++i) fills += "fill_rect 0 0 719 727\n";
    const ToolRun r = run(std::string("'") + CPTVIEW_PATH + "' --max-run 2 '" + write("s.cpt", fills) + "' page.html");
    EXPECT_EQ(r.status, 1);
    // Each fill changes 65,520 bytes, three bytes of record each: after nine,
    // 2 MiB has no room for one more and the 256 KiB a step's texts may take.
    EXPECT_EQ(r.err, "cptview: " + path("s.cpt") +
                         ":13: the page holds the first 12 calls: the next could take its run "
                         "past 2 MiB, more than a browser unpacks of one page\n");
    const std::string page = read_text(path("page.html"));
    EXPECT_NE(page.find("</html>"), std::string::npos);
    EXPECT_EQ(run(std::string("'") + CPTVIEW_PATH + "' --max-run 0 s.cpt p.html").status, 2);
}

}  // namespace
}  // namespace cpt::test
