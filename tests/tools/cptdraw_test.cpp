// cptdraw, run as a process on small scripts: its output lines, its files,
// and how it refuses bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/frame/entry_table.h"
#include "cptdrv/frame/routines.h"
#include "cptdrv/host/host.h"
#include "cptdrv/platform/simulated_pc.h"
#include "cptdrv/script/runner.h"
#include "cptdrv/script/script.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CptdrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) /
              ("cptdraw_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs cptdraw with `args`; the script, when given, is written to script.cpt
    // and passed last (or fed on standard input when stdin_script is set).
    Outcome run(const std::string& args, const std::string& script = {}, bool stdin_script = false) {
        std::string cmd = std::string("'") + CPTDRAW_PATH + "' " + args;
        if (!script.empty()) {
            std::ofstream(dir / "script.cpt", std::ios::binary) << script;
            cmd += stdin_script ? " - < '" + (dir / "script.cpt").string() + "'" : " '" + script_path() + "'";
        }
        cmd += " > '" + (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        const int raw = std::system(cmd.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_text(dir / "out");
        r.err = read_text(dir / "err");
        return r;
    }
    std::string script_path() const { return (dir / "script.cpt").string(); }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The value of key=V in a line of key=value pairs.
std::string value_of(const std::string& line, const std::string& key) {
    const std::regex re("(^| )" + key + "=([^ ]*)");
    std::smatch m;
    return std::regex_search(line, m, re) ? m[2].str() : "<no " + key + ">";
}

std::string hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

TEST_F(CptdrawTest, PrintsResultsAndOutValuesOnlyForCallsThatHaveThem) {
    const Outcome r = run("",
                          "get_work_buffer\n"
                          "open_display _ 1 _\n"
                          "set_clip 0 0 719 727   # no result: prints nothing\n"
                          "fill_rect 0 0 15 1\n"
                          "get_work_buffer\n"
                          "get_extent _ _\n"
                          "set_colour 0\n"
                          "get_colour\n"
                          "set_zoom 1\n"
                          "get_zoom\n"
                          "read_rows 0 1 _\n"
                          "slot 9\n"
                          "slot 28 1 2 3 4\n"
                          "slot 4\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 9u) << r.out;
    const std::string seg = value_of(got[1], "work_segment");
    ASSERT_NE(seg, "0");
    const std::string seg_hex = hex4(unsigned(std::stoul(seg)));
    const std::vector<std::string> want{
        "get_work_buffer: result=0000:0000",
        "open_display: result=0 work_segment=" + seg + " status=0",
        "get_work_buffer: result=" + seg_hex + ":0000",
        "get_extent: max_x=719 max_y=727",
        "get_colour: result=0",
        "get_zoom: result=1",
        "read_rows: report_offset=0 report_segment=" + seg + " report_bytes=90",
        "slot 9: result=1",
        "slot 4: result=" + seg_hex + ":0000",
    };
    EXPECT_EQ(got, want);
}

TEST_F(CptdrawTest, LoadConsoleStateAndPeekDirectives) {
    const Outcome r = run("",
                          "@state\n"
                          "@load 0xA55B\n"
                          "@console\n"
                          "@load 0\n"
                          "open_display _ 2 _\n"
                          "set_clip -5 -6 700 701\n"
                          "set_origin 3 4\n"
                          "move_to -7 -8\n"
                          "save_state\n"
                          "set_zoom 2\n"
                          "set_xor_mode\n"
                          "fill_rect -5 -6 26 -5     # zoom 2: screen x 3..18 of row 4\n"
                          "@state\n"
                          "@peek display:168 4\n"
                          "@peek B000:0168 1\n"
                          "@peek zoommap:0 6\n"
                          "read_rows 4 2 _\n"
                          "@peek workbuf:0 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 11u) << r.out;

    EXPECT_EQ(got[0].rfind("state: ", 0), 0u) << got[0];
    EXPECT_EQ(value_of(got[0], "workbuf"), "0000:0000");
    EXPECT_EQ(value_of(got[0], "zoommap"), "0000:0000");
    EXPECT_EQ(value_of(got[0], "map_zoom"), "65535");
    EXPECT_EQ(value_of(got[0], "graphics_on"), "0");

    EXPECT_EQ(value_of(got[1], "result"), "1141");
    EXPECT_EQ(value_of(got[1], "kind"), "13");
    EXPECT_EQ(value_of(got[1], "table_offset"), "115");
    EXPECT_EQ(value_of(got[1], "capability"), "2");
    // The banner, with its CR LF written as escapes.
    EXPECT_EQ(got[2], "console: " + std::string(frame::kBanner) + "\\r\\n");
    EXPECT_EQ(value_of(got[3], "capability"), "0");

    const std::string& st = got[5];
    EXPECT_EQ(value_of(st, "clip_xmin"), "-5");
    EXPECT_EQ(value_of(st, "clip_ymin"), "-6");
    EXPECT_EQ(value_of(st, "cur_x"), "-7");
    EXPECT_EQ(value_of(st, "cur_y"), "-8");
    EXPECT_EQ(value_of(st, "zoom"), "2");
    EXPECT_EQ(value_of(st, "map_zoom"), "2");
    EXPECT_EQ(value_of(st, "graphics_on"), "255");
    EXPECT_EQ(value_of(st, "saved_state.zoom"), "1");
    EXPECT_EQ(value_of(st, "saved_state.origin_x"), "3");
    EXPECT_EQ(value_of(st, "saved_state.clip_ymax"), "701");
    EXPECT_EQ(value_of(st, "raster_mode"), "XOR");
    EXPECT_NE(value_of(st, "zoommap"), "0000:0000");
    const std::string workbuf = value_of(st, "workbuf");
    EXPECT_EQ(value_of(got[4], "work_segment"), std::to_string(std::stoul(workbuf, nullptr, 16)));

    EXPECT_EQ(got[6], "peek B000:0168: 1F FF E0 00");
    EXPECT_EQ(got[7], "peek B000:0168: 1F");
    EXPECT_EQ(got[8], "peek " + value_of(st, "zoommap") + ": 00 00 00 00 01 00");
    EXPECT_EQ(got[9],
              "read_rows: report_offset=0 report_segment=" + value_of(got[4], "work_segment") + " report_bytes=90");
    EXPECT_EQ(got[10], "peek " + workbuf + ": 1F FF E0");
}

// Each console text is printed once, and nothing a directive will not print is
// kept: 8,000 @load and @console pairs once printed 2.5 GB, and a long script
// kept a log of every platform call.
TEST_F(CptdrawTest, ConsoleTextIsPrintedOnceAndNothingElseIsKept) {
    const Outcome r = run("", "@load 0xA55B\n@load 0xA55B\n@console\n@console\n@load 0xA55B\n@console\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string banner = std::string(frame::kBanner) + "\\r\\n";
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 6u) << r.out;
    EXPECT_EQ(got[2], "console: " + banner + banner);
    EXPECT_EQ(got[3], "console: ");
    EXPECT_EQ(got[5], "console: " + banner);

    for (const char* text : {"@load 0xA55B\nopen_display _ 1 _\nclose_display\n@console\n@load 0xA55B\n",
                             "@load 0xA55B\nopen_display _ 1 _\nclose_display\n"}) {
        SCOPED_TRACE(text);
        platform::SimulatedPc pc;
        host::Host host(pc, frame::build_driver_image());
        std::ostringstream out;
        script::Runner runner(host, out, nullptr);
        runner.run(script::parse_script(text, "t.cpt"));
        EXPECT_TRUE(pc.calls().empty());
        EXPECT_EQ(pc.console(), "");
    }
}

// Pointer arguments are placed in host memory from the first byte the host
// gives out; the same layout the tool builds is found here with the library.
TEST_F(CptdrawTest, PlacesTextBytesAndPointListsAsTheEntryKindWants) {
    platform::SimulatedPc pc;
    host::Host host(pc, frame::build_driver_image());
    const platform::FarPtr first = host.reserve(0);
    const std::string at = hex4(first.segment) + ":" + hex4(first.offset);

    struct Case {
        std::string call;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"text_cstr 1 \"a\\\\\\\"\\n\\r\\t\\x7f\" 2 3", "61 5C 22 0A 0D 09 7F 00"},
        {"text_cstr 1 \"\" 2 3", "00 EE"},
        {"text_pstr \"ab#c\" 1 2", "04 61 62 23 63"},
        {"text_pstr bytes:0102ff 1 2", "01 02 FF EE"},
        {"plot_points 2 [1, -2,0x10,65535]", "01 00 FE FF 10 00 FF FF"},
        {"plot_points 3 [5,6,0,0]", "05 00 06 00 00 00 00 00"},
        {"plot_points 0 bytes:A5", "A5 EE"},
    };
    for (const Case& c : cases) {
        // A byte of EEh beyond each argument shows where it ends.
        const size_t n = (c.bytes.size() + 1) / 3;
        const std::string fill = "text_pstr bytes:" + std::string(2 * n + 2, 'E') + "EE 0 0\n";
        const Outcome r = run("", fill + c.call + "\n@peek " + at + " " + std::to_string(n) + "\n");
        ASSERT_EQ(r.status, 0) << c.call << "\n" << r.err;
        EXPECT_EQ(r.out, "peek " + at + ": " + c.bytes + "\n") << c.call;
    }
}

TEST_F(CptdrawTest, BadLineStopsBeforeAnythingRunsWithFileAndLine) {
    struct Case {
        std::string line, message;
    };
    const std::vector<Case> cases{
        {"draw_circle 1 2", "unknown entry 'draw_circle'\n"},
        {"fil_rect 1 2 3 4", "unknown entry 'fil_rect'; did you mean 'fill_rect'?\n"},
        {"set_xr_mode", "unknown entry 'set_xr_mode'; did you mean 'set_xor_mode' or 'set_or_mode'?\n"},
        {"fill_rect 1 2 3", "fill_rect takes 4 arguments (x1, y1, x2, y2), 3 given\n"},
        {"get_zoom 1", "get_zoom takes 0 arguments, 1 given\n"},
        {"line 1 2 3 x", "line argument 4 (y2): expected a number, got 'x'"},
        {"plot_points 4 [1,1,2,2]", "the point list holds 2 pairs, fewer than the count of 4, and no (0, 0) pair"},
        {"plot_points 0 []", "the point list is empty"},
        {"text_cstr 0 \"" + std::string(60'000, 'a') + "\" 0 0", "take 60002 bytes of host memory, more than the"},
        {"plot_points 2 [" +
             [] {
                 std::string list = "1,1";
                 for (int i = 1; i < 30'000; ++i) list += ",1,1";
                 return list;
             }() +
             "]",
         "take 120000 bytes of host memory"},
        {"fill_rect 1 2 3 0x1G", "expected a number"},
        {"set_clip 0 0 65536 1", "outside -32768..65535"},
        {"set_colour \"red\"", "expected an unsigned word"},
        {"open_display 0 1 _", "expected an out-word pointer"},
        {"text_cstr 1 \"abc 2 3", "unterminated string"},
        {"text_cstr 1 \"a\\q\" 2 3", "unknown escape"},
        {"text_pstr \"" + std::string(256, 'x') + "\" 1 2", "over 255"},
        {"plot_points 3 [1,2,3]", "odd count"},
        {"draw_bitmap bytes:123 0 0 0 0 0 0 0", "odd number of hex digits"},
        {"draw_bitmap bytes:FFFF 3 1 0 0 0 0 0", "draw_bitmap: the bitmap holds 2 bytes; its 3 rows of 1 byte need 3"},
        {"draw_bitmap bytes:FFFF 16 1 0 0 15 7 0x101", "holds 2 bytes; its source, 8 rows of 2 bytes, needs 16"},
        {"slot 52", "slot number must be 0..51"},
        {"slot 44 1 2 3", "slot 44 takes 4 words, 3 given"},
        {"slot 8", "slot 8 takes 1 word, 0 given"},
        {"slot 4 0", "slot 4 takes 0 words, 1 given"},
        {"@show", "unknown directive '@show'\n"},
        {"@stat", "unknown directive '@stat'; did you mean '@state'?"},
        {"@load A55B", "@load marker: expected a number, got 'A55B'"},
        {"@peek display:0", "usage: @peek WHERE N"},
    };
    for (const Case& c : cases) {
        // A valid first line with a result: nothing of it may be printed.
        const Outcome r = run("--pbm '" + file("out.pbm") + "'", "get_colour\n" + c.line + "\nget_zoom\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.err.rfind(script_path() + ":2: ", 0), 0u) << c.line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.line << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.line;
        EXPECT_FALSE(fs::exists(file("out.pbm"))) << c.line;
    }
    const Outcome from_stdin = run("", "\n\nline 1\n", true);
    EXPECT_EQ(from_stdin.status, 2);
    EXPECT_EQ(from_stdin.err.rfind("<stdin>:3: ", 0), 0u) << from_stdin.err;
}

TEST_F(CptdrawTest, HostErrorAtRunTimeNamesTheLineAndWritesNoFile) {
    const Outcome r = run("--dump-display '" + file("d.bin") + "'", "get_colour\n\n@peek workbuf:0 1\nget_zoom\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "get_colour: result=15\n");
    EXPECT_EQ(r.err.rfind(script_path() + ":3: ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(file("d.bin")));
}

TEST_F(CptdrawTest, PbmAndDisplayDumpHoldTheDisplayBytes) {
    const std::string script =
        "open_display _ 1 _\n"
        "set_clip 0 0 719 727\n"
        "fill_rect 0 0 15 1\n"
        "fill_rect 719 727 719 727\n"
        "read_rows 727 1 _\n";
    const Outcome r = run("--pbm '" + file("a.pbm") + "' --dump-display '" + file("d.bin") + "' --dump-workbuf '" +
                              file("w.bin") + "' --png '" + file("a.png") + "'",
                          script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pbm = read_text(file("a.pbm"));
    const std::string header = "P4\n720 728\n";
    ASSERT_EQ(pbm.size(), header.size() + 728 * 90);
    EXPECT_EQ(pbm.substr(0, header.size()), header);
    const std::string body = pbm.substr(header.size());
    EXPECT_EQ(body.substr(0, 3), "\xFF\xFF\x00"s);
    EXPECT_EQ(body.substr(90, 3), "\xFF\xFF\x00"s);
    EXPECT_EQ(body.substr(180, 2), "\x00\x00"s);
    EXPECT_EQ(body.back(), '\x01');
    EXPECT_EQ(body.find_first_not_of('\0', 182), body.size() - 1);

    const std::string dump = read_text(file("d.bin"));
    ASSERT_EQ(dump.size(), 65536u);
    EXPECT_EQ(dump.substr(0, body.size()), body);

    const std::string wb = read_text(file("w.bin"));
    ASSERT_EQ(wb.size(), 16384u);
    EXPECT_EQ(wb.substr(0, 90), body.substr(727 * 90));

    // One-bit greyscale PNG of 720 x 728; paper changes the picture, not its size.
    const std::string png = read_text(file("a.png"));
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n"s);
    EXPECT_EQ(png.substr(12, 12), "IHDR\x00\x00\x02\xD0\x00\x00\x02\xD8"s);
    EXPECT_EQ(png.substr(24, 2), "\x01\x00"s);
    ASSERT_EQ(run("--paper --png '" + file("p.png") + "'", script).status, 0);
    const std::string paper = read_text(file("p.png"));
    EXPECT_EQ(paper.substr(0, 26), png.substr(0, 26));
    EXPECT_NE(paper, png);
}

TEST_F(CptdrawTest, EntriesListsEverySlotWithItsArguments) {
    const Outcome r = run("--entries");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 1u + frame::kSlotCount) << r.out;
    for (int slot = 0; slot < frame::kSlotCount; ++slot) {
        const frame::EntryInfo& e = frame::kEntryTable[size_t(slot)];
        std::istringstream row(got[size_t(slot) + 1]);
        int n = -1;
        std::string name;
        unsigned bytes = 0;
        row >> n >> name >> bytes;
        EXPECT_EQ(n, slot);
        EXPECT_EQ(name, e.name);
        EXPECT_EQ(bytes, e.arg_bytes) << name;
    }
    EXPECT_NE(r.out.find(" fill_rect                8 none        x1: signed word, y1: signed word, x2: signed word, "
                         "y2: signed word\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("read_rows                8 none        first_row: unsigned word, count: unsigned word, "
                         "report: read-back record pointer _\n"),
              std::string::npos);
    EXPECT_EQ(run("--entries x.cpt").status, 2);
}

TEST_F(CptdrawTest, TraceLinesNameTheirScriptLineAndEntry) {
    const Outcome r = run("--trace", "# a comment\n\n@load 0\nopen_display _ 1 _\nslot 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(script_path() + ":3: @load: int 21h ah=4Ah"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(script_path() + ":4: open_display: int 21h ah=48h"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(script_path() + ":5: slot 1: int 10h"), std::string::npos) << r.err;
    for (const std::string& l : lines(r.err)) EXPECT_EQ(l.rfind(script_path() + ":", 0), 0u) << l;
}

TEST_F(CptdrawTest, DosFreeCanStarveTheWorkBuffer) {
    // The WorkBuffer takes 400h paragraphs plus a spacer: 1000 free cannot hold it.
    const Outcome r =
        run("--trace --dos-free 1000 --dump-workbuf '" + file("w.bin") + "'", "open_display _ 1 _\nget_work_buffer\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "open_display: result=0 work_segment=0 status=8\nget_work_buffer: result=0000:0000\n");
    EXPECT_NE(r.err.find("int 21h ah=48h: ax=4800 bx=FF00"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("WorkBuffer"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(file("w.bin")));

    const Outcome enough = run("--dos-free 1100", "open_display _ 1 _\n");
    EXPECT_EQ(enough.status, 0);
    EXPECT_EQ(value_of(lines(enough.out).at(0), "status"), "0");

    const Outcome impossible = run("--dos-free 65535", "get_zoom\n");
    EXPECT_EQ(impossible.status, 2);
    EXPECT_EQ(impossible.out, "");
}

TEST_F(CptdrawTest, HelpAndUsageErrors) {
    const Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: cptdraw"), std::string::npos);

    for (const std::string args :
         {"--frobnicate x.cpt", "--png", "x.cpt --dos-free", "--dos-free lots x.cpt", "", "a.cpt b.cpt"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Try 'cptdraw --help'"), std::string::npos) << args << "\n" << r.err;
    }
    EXPECT_EQ(run("'" + file("missing.cpt") + "'").status, 2);
}

// A thick arc leaves its SpanTable at the start of the WorkBuffer: rows 6 and
// 7 of this ring hold (11, 11) and (11, 13).
TEST_F(CptdrawTest, PeekShowsTheSpanTableAfterAThickArc) {
    const Outcome r = run("",
                          "open_display _ 1 _\nset_clip 0 0 719 727\nthick_arc 10 10 10 0 10 20 2 3\n"
                          "@peek workbuf:18 8\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 2u) << r.out;
    EXPECT_NE(got[1].find(": 0B 00 0B 00 0B 00 0D 00"), std::string::npos) << got[1];
}

TEST_F(CptdrawTest, EveryExampleRunsAndDraws) {
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CPT_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".cpt") continue;
        ++seen;
        const Outcome r = run("--pbm '" + file("e.pbm") + "' '" + entry.path().string() + "'");
        EXPECT_EQ(r.status, 0) << entry.path() << "\n" << r.err;
        const std::string pbm = read_text(file("e.pbm"));
        EXPECT_NE(pbm.find_first_not_of('\0', 11), std::string::npos) << entry.path() << " drew nothing";
        fs::remove(file("e.pbm"));
    }
    EXPECT_GE(seen, 4);
}

// Figures that draw nothing for a reason the script can mend are named on
// standard error, each kind once with its count and first line; the exit
// status stays 0, and --quiet says nothing.
TEST_F(CptdrawTest, WarnsOnceAKindAboutFiguresThatDrewNothing) {
    const std::string script =
        "line 10 10 100 100\n"  // 1: before any set_clip
        "fill_rect 5 5 6 6\n"   // 2: likewise
        "set_clip 0 0 719 727\n"
        "line 800 800 900 900\n"  // 4: outside the window
        "oval -60 -60 10 10 1\n"  // 5: outside too
        "set_origin 700 0\n"
        "line 100 0 200 0\n"  // 7: maps off the display
        "line 0 5 10 5\n";    // 8: drawn
    const Outcome r = run("--pbm " + file("p.pbm"), script);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string at = script_path() + ":";
    EXPECT_EQ(r.err,
              at +
                  "1: warning: 2 figures drawn while the clip window is still (0,0)-(0,0); set_clip sets it, the first "
                  "here\n" +
                  at + "4: warning: 2 figures wholly outside the clip window, so nothing was drawn, the first here\n" +
                  at + "7: warning: 1 figure dropped because it maps off the display (see set_origin and set_zoom)\n");
    const Outcome quiet = run("--quiet --pbm " + file("q.pbm"), script);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(read_text(file("p.pbm")), read_text(file("q.pbm")));
}

}  // namespace
}  // namespace cpt::test
