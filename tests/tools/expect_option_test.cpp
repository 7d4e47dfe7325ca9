// --expect and --diff on cptdraw and cptdos: the exit status, the summary line
// and the files, against references made by the tools themselves.
#include <gtest/gtest.h>

#include <string>

#include "tools/tool_process.h"

namespace cpt::test {
namespace {

class ExpectOption : public ToolProcessTest {
protected:
    std::string cptdraw(const std::string& args) { return std::string("'") + CPTDRAW_PATH + "' " + args; }
    std::string cptdos(const std::string& args) {
        return std::string("'") + CPTDOS_PATH + "' --write-dir '" + dir.string() + "' " + args;
    }
};

constexpr const char* kOpen = "open_display _ 2 _\nset_clip 0 0 719 727\n";

TEST_F(ExpectOption, SameDifferentAndRefusedReferences) {
    const std::string drawn = write("drawn.cpt", std::string(kOpen) + "fill_rect 10 10 19 12\n");
    const std::string shifted = write("shifted.cpt", std::string(kOpen) + "fill_rect 12 10 21 12\n");
    ASSERT_EQ(run(cptdraw("--pbm ref.pbm --png ref.png " + shifted)).status, 0);
    ASSERT_EQ(run(cptdraw("--pbm same.pbm --paper --png paper.png " + drawn)).status, 0);

    ToolRun r = run(cptdraw("--expect same.pbm " + drawn));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.rfind("expect")), "expect same.pbm: same\n");
    EXPECT_EQ(run(cptdraw("--paper --expect paper.png " + drawn)).status, 0);

    const std::string differs =
        "expect ref.png: differs: 6 pixels only in the output, 6 only in the reference, within (10,10)-(21,12)\n";
    r = run(cptdraw("--expect ref.png --diff d.png " + drawn));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.substr(r.out.rfind("expect")), differs);
    EXPECT_EQ(read_text(path("d.png")).substr(0, 4), "\x89PNG");

    write("small.pbm", "P4\n8 1\n\xff");
    r = run(cptdraw("--expect small.pbm --pbm never.pbm " + drawn));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "cptdraw: small.pbm: is 8 x 1, not 720 x 728\n");
    EXPECT_EQ(read_text(path("never.pbm")), "") << "nothing runs with a bad reference";
    r = run(cptdraw("--diff d.png " + drawn));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("'--diff' does nothing without '--expect'"), std::string::npos) << r.err;
}

TEST_F(ExpectOption, DosProgramsAreComparedTheSameWay) {
    ASSERT_EQ(run(cptdos("--pbm kept.pbm " CPT_DOS_PROGRAMS "/DRAW.EXE K")).status, 0);
    const std::string blank = write("blank.cpt", "@load 0\n");
    ASSERT_EQ(run(cptdraw("--pbm blank.pbm " + blank)).status, 0);

    ToolRun r = run(cptdos("--expect kept.pbm " CPT_DOS_PROGRAMS "/DRAW.EXE K"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("expect kept.pbm: same\n"), std::string::npos) << r.out;
    r = run(cptdos("--expect blank.pbm --diff d.png " CPT_DOS_PROGRAMS "/DRAW.EXE K"));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("expect blank.pbm: differs: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 0 only in the reference, within ("), std::string::npos) << r.out;
    EXPECT_EQ(run(cptdos("--expect missing.pbm " CPT_DOS_PROGRAMS "/DRAW.EXE K")).status, 2);
}

}  // namespace
}  // namespace cpt::test
