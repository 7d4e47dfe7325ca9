// The cptdos binary, run on the built DOS programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_run.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

class CptdosTool : public ::testing::Test {
public:
    CptdosTool() : dir(fs::temp_directory_path() / ("cptdos_tool_" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
    }
    ~CptdosTool() override { fs::remove_all(dir); }

    // Runs a tool in the folder of the built DOS programs.
    ToolRun tool(const std::string& binary, const std::string& args) {
        const std::string cmd = std::string("cd ") + CPT_DOS_PROGRAMS + " && " + binary + " " + args + " >" +
                                (dir / "out").string() + " 2>" + (dir / "err").string();
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(dir / "out"), read_text(dir / "err")};
    }
    ToolRun cptdos(const std::string& args) { return tool(CPTDOS_PATH, "--write-dir " + dir.string() + " " + args); }

    fs::path dir;
};

TEST_F(CptdosTool, ExitStatusAndMessages) {
    struct Case {
        std::string args;
        int status;
        std::string err;  // part of standard error
    };
    for (const Case& c : {
             Case{"LOADINFO.COM A55A", 0, ""},
             Case{"EXITCODE.COM", 42, ""},
             Case{"BADOP.COM", 3, "BADOP.COM stopped: invalid opcode (int 06h) at "},
             Case{"UNSUPPORTED.COM", 3, "stopped: unsupported DOS function 1Fh at "},
             Case{"--max-instructions 1000 SPIN.COM", 3, "stopped: instruction limit of 1000 reached at "},
             Case{"--max-instructions 1000 SPIN.COM", 3, "; --max-instructions raises it\n"},
             // A WRMSR loop once reset the count and ran past both limits.
             Case{"--max-instructions 1000 --max-seconds 1 " + std::string(CPT_SOURCE_DIR) +
                      "/fuzz/regressions/cptdos/wrmsr-loop.com",
                  3, "stopped: invalid opcode (int 06h) at "},
             Case{"", 2, "no program given"},
             Case{"--frobnicate LOADINFO.COM", 2, "unknown option '--frobnicate'"},
             Case{"NOSUCH.COM", 2, "cptdos: NOSUCH.COM: No such file or directory\n"},
             Case{"--driver /nonexistent/CPT9000.DRV LOADINFO.COM", 2,
                  "/nonexistent/CPT9000.DRV: No such file or directory"},
             Case{"--max-instructions 0 LOADINFO.COM", 2,
                  "'--max-instructions' wants a number from 1 to 18446744073709551615, got '0'"},
             Case{"--max-instructions 18446744073709551616 LOADINFO.COM", 2,
                  "'--max-instructions' wants a number from 1 to 18446744073709551615, got '18446744073709551616'"},
             Case{std::string(CPT_SOURCE_DIR) + "/fuzz/regressions/cptdos/idiv-overflow.com", 3,
                  "stopped: divide error at "},
             Case{"--max-seconds 0.2 --max-instructions 100000000000 SPIN.COM", 3,
                  "stopped: time limit of 0.2 s reached at "},
             Case{"--max-seconds 0 SPIN.COM", 2, "--max-seconds wants a positive number of seconds, got '0'"},
             Case{"ZBLOCK.COM FFFF", 7, ""},
             Case{"ZBLOCK.COM A000", 7, ""},
             Case{"TWICE.COM", 3, "stopped: far call into the driver at 6000:01DE, which is no routine"},
         }) {
        SCOPED_TRACE(c.args);
        const ToolRun r = cptdos(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
    // A bad --font is refused before the program runs (it was read only once the run was over).
    std::ofstream(dir / "font.psf") << "no font\n";
    const ToolRun font =
        cptdos("--font " + (dir / "font.psf").string() + " --png " + (dir / "x.png").string() + " LOADINFO.COM A55A");
    EXPECT_EQ(font.status, 2);
    EXPECT_EQ(font.out, "");
    EXPECT_NE(font.err.find("font.psf: not a console font"), std::string::npos) << font.err;
    EXPECT_NE(cptdos("--font " + (dir / "font.psf").string() + " LOADINFO.COM A55A")
                  .err.find("'--font' does nothing without '--window' or '--png'"),
              std::string::npos);
}

TEST_F(CptdosTool, AConsoleThatCannotBeWrittenStopsTheProgramAtTheWrite) {
    // At its INT 21h 09h. tool() sends standard output to a file of its own: /dev/full is given inside braces.
    const ToolRun r = tool("{ " + std::string(CPTDOS_PATH), "PRINTSPIN.COM > /dev/full; }");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "cptdos: PRINTSPIN.COM stopped: its console output could not be written at 0105:0105\n"
              "cptdos: standard output: cannot write: No space left on device\n");
}

// A program's exit code can be any of cptdos's own statuses; --status-base
// moves those, wherever it stands among the options, and whenever cptdos chose
// the status a line on standard error says so.
TEST_F(CptdosTool, StatusBaseMovesOnlyCptdosOwnStatuses) {
    ASSERT_EQ(tool(CPTDRAW_PATH, "--pbm " + (dir / "blank.pbm").string() + " /dev/null").status, 0);
    struct Case {
        std::string args;
        int status;  // without --status-base; with 124 the program's own stay, cptdos's gain 124
        bool own;
        std::string err;
    };
    for (const Case& c : {
             Case{"EXITCODE.COM", 42, false, ""},
             Case{"ZBLOCK.COM FFFF", 7, false, ""},
             Case{"--expect " + (dir / "blank.pbm").string() + " DRAW.EXE K", 1, true,
                  "cptdos: the display differs from the reference: exit status "},
             Case{"--frobnicate LOADINFO.COM", 2, true, "unknown option '--frobnicate'"},
             Case{"NOSUCH.COM", 2, true, "cptdos: NOSUCH.COM: No such file or directory\n"},
             Case{"--max-instructions 1000 SPIN.COM", 3, true, "stopped: instruction limit of 1000 reached at "},
         }) {
        for (const char* given : {"", "--status-base 124 ", "--status-base=124 "}) {
            const std::string base = given;
            SCOPED_TRACE(base + c.args);
            const ToolRun r = cptdos(base + c.args);
            EXPECT_EQ(r.status, c.status + (c.own && !base.empty() ? 124 : 0)) << r.err;
            if (c.err.empty()) EXPECT_EQ(r.err, "");
            else EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
    // Named after the error parse() finds, it still counts.
    EXPECT_EQ(cptdos("--frobnicate --status-base 124 LOADINFO.COM").status, 126);
    const ToolRun bad = cptdos("--status-base 253 LOADINFO.COM");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("'--status-base' wants a number from 0 to 252, got '253'"), std::string::npos) << bad.err;
}

// The drive's options, and standard input read as a redirected DOS input.
TEST_F(CptdosTool, DriveOptionsAndRedirectedInput) {
    const fs::path drive = dir / "drive";
    fs::create_directories(drive);
    std::ofstream(dir / "in.txt") << "abc\ndef\n";
    std::ofstream(dir / "empty.txt") << "";
    struct Case {
        std::string args;
        int status;
        std::string out, err;  // all of standard output; part of standard error
    };
    for (const Case& c : {
             // The program's standard error is its console too.
             Case{"--drive " + drive.string() + " CFILTER.COM < " + (dir / "in.txt").string(), 0,
                  "ABC\r\nDEF\r\n2 lines, 8 bytes\r\n", ""},
             // /dev/null is no redirection: CON is the keyboard, which has nothing to give.
             Case{"--drive " + drive.string() + " CFILTER.COM < /dev/null", 3, "",
                  "input ended while the program waited for a key"},
             // At the end of a redirected file 0Bh says no key is ready, as for any file at
             // its end; a program that only asks then stops as one that polls the keyboard
             // (at a pace that makes the 10 s it may poll for a million instructions).
             Case{"POLL.COM d < " + (dir / "in.txt").string(), 0, "a", ""},
             Case{"--pace 100000 POLL.COM d < " + (dir / "empty.txt").string(), 3, "",
                  "stopped: input ended while the program waited for a key at "},
             Case{"--pace 100000 POLL.COM d < /dev/null", 3, "",
                  "stopped: input ended while the program waited for a key at "},
             Case{"--read-only --drive " + drive.string() + " CSANDBOX.COM many", 0,
                  "created 0 files, then errno 13\r\n", ""},
             Case{"--max-new-files 2 --drive " + drive.string() + " CSANDBOX.COM many", 0,
                  "created 2 files, then errno 13\r\n", ""},
             Case{"--drive /nonexistent/drive CFILTER.COM", 2, "",
                  "cptdos: /nonexistent/drive: No such file or directory"},
             Case{"--drive " + (dir / "in.txt").string() + " CFILTER.COM", 2, "", "in.txt: Not a directory"},
         }) {
        SCOPED_TRACE(c.args);
        const ToolRun r = tool(CPTDOS_PATH, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // A pipe that neither writes nor ends (a FIFO the run itself holds open both
    // ways) once held the run in its read for ever; the time limit ends it.
    ASSERT_EQ(::mkfifo((dir / "silent").c_str(), 0644), 0);
    const ToolRun silent =
        tool("timeout 60 " + std::string(CPTDOS_PATH),
             "--max-seconds 0.5 --drive " + drive.string() + " CFILTER.COM <> " + (dir / "silent").string());
    EXPECT_EQ(silent.status, 3) << silent.err;
    EXPECT_NE(silent.err.find("stopped: time limit of 0.5 s reached"), std::string::npos) << silent.err;
    size_t files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(drive)) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);  // F0 and F1, and nothing from the read-only run
    const ToolRun help = tool(CPTDOS_PATH, "--help");
    for (const char* text : {"--drive DIR", "--read-only", "4Eh find first", "44h IOCTL 00h, 01h, 06h-0Ah, 0Eh"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST_F(CptdosTool, TraceShowsTheDriversResizeRequest) {
    const ToolRun r = cptdos("--trace LOADINFO.COM A55B");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("int 21h ah=4Ah: ax=4A00 bx=0475"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("int 21h ah=4Bh: ax=4B03"), std::string::npos) << r.err;
}

TEST_F(CptdosTool, OfferedDriverFileAndDosFree) {
    fs::copy_file(CPT_DRIVER_IMAGE, dir / "other.drv");
    ToolRun r = cptdos("--driver " + (dir / "other.drv").string() + " LOADINFO.COM A55A");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("result=0475"), std::string::npos) << r.out;
    // Too little memory left for the WorkBuffer: open_display reports DOS error 8.
    r = cptdos("--dos-free 100 DRAW.EXE K");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("open status=08"), std::string::npos) << r.out;
}

TEST_F(CptdosTool, ImageFiles) {
    const ToolRun r = cptdos("--png " + (dir / "d.png").string() + " --pbm " + (dir / "d.pbm").string() +
                             " --dump-display " + (dir / "d.bin").string() + " DRAW.EXE K");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = read_text(dir / "d.png"), pbm = read_text(dir / "d.pbm"), bin = read_text(dir / "d.bin");
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::string header = "P4\n720 728\n";
    ASSERT_EQ(pbm.size(), header.size() + 728 * 90);
    EXPECT_EQ(pbm.substr(0, header.size()), header);
    ASSERT_EQ(bin.size(), 65536u);
    EXPECT_EQ(pbm.substr(header.size()), bin.substr(0, 728 * 90));
    EXPECT_EQ(uint8_t(bin[40 * 90 + 5]), 0xFF);
}

// A child uses the driver as its parent would: the same calls recorded, the same display.
TEST_F(CptdosTool, AChildProgramDrawsAndIsRecorded) {
    fs::copy_file(fs::path(CPT_DOS_PROGRAMS) / "DRAW.EXE", dir / "DRAW.EXE");
    const ToolRun alone = cptdos("--record " + (dir / "alone.cpt").string() + " --dump-display " +
                                 (dir / "alone.bin").string() + " DRAW.EXE K");
    ASSERT_EQ(alone.status, 0) << alone.err;
    const ToolRun child = cptdos("--record " + (dir / "child.cpt").string() + " --dump-display " +
                                 (dir / "child.bin").string() + " CEXEC.COM run C:\\DRAW.EXE K");
    ASSERT_EQ(child.status, 0) << child.err;
    EXPECT_EQ(child.out, alone.out + "run: 4Dh 0000\r\n");
    EXPECT_EQ(read_text(dir / "child.cpt"), read_text(dir / "alone.cpt"));
    EXPECT_TRUE(read_text(dir / "child.bin") == read_text(dir / "alone.bin"));
}

TEST_F(CptdosTool, RecordingReplaysToTheSameDisplay) {
    const fs::path script = dir / "draw.cpt", dump = dir / "draw.bin";
    const ToolRun r = cptdos("--record " + script.string() + " --dump-display " + dump.string() + " DRAW.EXE K");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string recorded = read_text(script);
    // The handshake first, then the calls with their literals, in the program's order.
    EXPECT_EQ(recorded.substr(0, recorded.find('\n')), "@load 0xA55A");
    for (const char* line : {"\nopen_display _ 4 _\nset_clip 0 0 719 727\nget_extent _ _\n", "\nmove_to -5 10\n",
                             "\ntext_cstr 0 \"DOS host\" 100 400\n", "\ntext_pstr \"hello\" 100 420\n",
                             "\nplot_points 4 [600,600,1,0,0,1,2,2]\n",
                             "\ndraw_bitmap bytes:FF8181FFAA55F00FFF8181FFAA55F00F 8 2 500 400 0 0 0\n",
                             "\nsave_area 40 40 55 40\nget_work_buffer\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << "\nin:\n" << recorded;

    const ToolRun replay =
        tool(CPTDRAW_PATH, "--dump-display " + (dir / "replayed.bin").string() + " " + script.string());
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string shown = read_text(dump);
    ASSERT_EQ(shown.size(), 65536u);
    EXPECT_TRUE(shown == read_text(dir / "replayed.bin"));
}

// Lines of cptdraw's output that a DOS program cannot print: they read the in-process host.
std::string without_host_directives(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (!line.starts_with("state:") && !line.starts_with("peek ") && !line.starts_with("console:"))
            kept += line + "\n";
    return kept;
}

// The segment a load line names is where the driver was put: a DOS program's
// environment block, which cptdraw's host does not have, moves it up.
std::string without_load_segments(std::string out) {
    static const std::string kKey = " table_segment=";
    for (size_t at = out.find(kKey); at != std::string::npos; at = out.find(kKey, at + 1)) {
        const size_t end = out.find(' ', at + kKey.size());
        out.erase(at + kKey.size(), end - at - kKey.size());
    }
    return out;
}

// A script run by cptdraw in process and as a DOS program made by cptcom on the emulated
// CPU: the same display and the same results and out-values; the program's calls, as
// cptdos records them, replay to the same display. Returns the recording.
std::string expect_same_both_ways(CptdosTool& t, const fs::path& script, const fs::path& program) {
    const fs::path record = t.dir / "run.rec";
    const ToolRun made = t.tool(CPTCOM_PATH, script.string() + " " + program.string());
    EXPECT_EQ(made.status, 0) << made.err;
    const ToolRun in_process =
        t.tool(CPTDRAW_PATH, "--dump-display " + (t.dir / "a.bin").string() + " " + script.string());
    EXPECT_EQ(in_process.status, 0) << in_process.err;
    const ToolRun emulated = t.cptdos("--record " + record.string() + " --dump-display " + (t.dir / "b.bin").string() +
                                      " " + program.string());
    EXPECT_EQ(emulated.status, 0) << emulated.err;
    const ToolRun replayed =
        t.tool(CPTDRAW_PATH, "--dump-display " + (t.dir / "c.bin").string() + " " + record.string());
    EXPECT_EQ(replayed.status, 0) << replayed.err;

    const std::string a = read_text(t.dir / "a.bin");
    EXPECT_EQ(a.size(), 65536u);
    EXPECT_TRUE(a == read_text(t.dir / "b.bin")) << "display differs on the emulated CPU";
    EXPECT_TRUE(a == read_text(t.dir / "c.bin")) << "display differs when the recording is replayed";
    EXPECT_FALSE(emulated.out.empty());
    EXPECT_TRUE(without_load_segments(emulated.out) == without_load_segments(without_host_directives(in_process.out)))
        << "result lines differ";
    return read_text(record);
}

// Every example script, as a .COM and as an .EXE (which reads its calls from its own file).
TEST_F(CptdosTool, ExamplesRunTheSameAsDosPrograms) {
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CPT_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".cpt") continue;
        ++scripts;
        const std::string name = entry.path().stem().string();
        for (const char* form : {".com", ".exe"}) {
            SCOPED_TRACE(name + form);
            const fs::path program = dir / (name + form);
            expect_same_both_ways(*this, entry.path(), program);
            EXPECT_EQ(read_text(program).substr(0, 2) == "MZ", std::string(form) == ".exe");
        }
    }
    EXPECT_GE(scripts, 1);
}

// A long script of calls of every argument kind, written as cptdos records calls, so that
// the recording of the program's calls must be the script itself: every argument arrived.
struct LongScript {
    std::string text, recorded;
    int calls = 0;
};

LongScript long_script(int min_calls) {
    LongScript s;
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto add = [&](const std::string& line, const std::string& recorded) {
        s.text += line + "\n";
        s.recorded += recorded + "\n";
        if (!line.starts_with("@")) ++s.calls;
    };
    auto same = [&](const std::string& line) { add(line, line); };
    auto num = [&](uint32_t n) { return std::to_string(next(n)); };
    auto signed_num = [&](int n) { return std::to_string(int(next(uint32_t(2 * n + 1))) - n); };
    same("@load 0xA55A");
    same("open_display _ 4 _");
    same("set_clip 0 0 719 727");
    while (s.calls < min_calls) {
        const std::string x = num(680), y = num(690);
        switch (next(18)) {
        case 0:
            same("fill_rect " + x + " " + y + " " + std::to_string(std::stoi(x) + 1 + int(next(30))) + " " + y);
            break;
        case 1:
            same("invert_rect " + x + " " + y + " " + x + " " + std::to_string(std::stoi(y) + int(next(20))));
            break;
        case 2: same("line " + x + " " + y + " " + num(720) + " " + num(728)); break;
        case 3: same("move_to " + x + " " + y); break;
        case 4: same("line_rel " + signed_num(30) + " " + signed_num(30)); break;
        case 5: same("set_colour " + num(16)); break;
        case 6: same("get_colour"); break;
        case 7: add("slot 9", "get_zoom"); break;
        case 8: same("get_extent _ _"); break;
        case 9: same("get_work_buffer"); break;
        case 10: same(next(2) ? "set_xor_mode" : "set_or_mode"); break;
        case 11: same("text_cstr " + num(4) + " \"$" + num(100000) + " \\\"\\x01\\t\" " + x + " " + y); break;
        case 12: same("text_pstr \"pay $" + num(1000) + "\" " + x + " " + y); break;
        case 13: {
            const uint32_t n = 1 + next(12);
            std::string list;
            for (uint32_t i = 0; i < n; ++i) list += (i ? "," : "") + std::to_string(1 + next(700)) + "," + num(700);
            same("plot_points " + std::to_string(n) + " [" + list + "]");
            break;
        }
        case 14: {
            const uint32_t rows = 1 + next(8), per_row = 1 + next(4);
            static constexpr char kHex[] = "0123456789ABCDEF";
            std::string hex;
            for (uint32_t i = 0; i < 2 * rows * per_row; ++i) hex += kHex[next(16)];
            same("draw_bitmap bytes:" + hex + " " + std::to_string(rows) + " " + std::to_string(per_row) + " " + x +
                 " " + y + " 0 0 0");
            break;
        }
        case 15: same("save_area " + x + " " + y + " " + std::to_string(std::stoi(x) + 15) + " " + y); break;
        case 16: same("restore_area"); break;
        case 17: same(next(50) ? "bus_line " + x + " " + y + " " + num(720) + " " + y : "@load 0xA55A"); break;
        }
    }
    return s;
}

TEST_F(CptdosTool, AHundredThousandCallsRunTheSameAsADosProgram) {
    const LongScript s = long_script(100'000);
    const fs::path script = dir / "long.cpt", program = dir / "long.com";
    std::ofstream(script, std::ios::binary) << s.text;
    const std::string recorded = expect_same_both_ways(*this, script, program);
    EXPECT_EQ(read_text(program).substr(0, 2), "MZ") << "too long for a .COM";
    EXPECT_TRUE(recorded == s.recorded) << "the calls arrived changed";
}

TEST_F(CptdosTool, CptcomFailuresLeaveNoOutput) {
    struct Case {
        std::string script, out;
        int status;
        std::string err;
    };
    const std::string big_text(60'000, 'a');
    for (const Case& c : {
             Case{"fil_rect 1 2 3 4\n", "x.com", 2, "bad.cpt:1: unknown entry"},
             Case{"move_to 1 2\ntext_cstr 0 \"" + big_text + "\" 0 0\n", "x.exe", 2,
                  "bad.cpt:2: text_cstr: its pointer arguments take 60002 bytes of host memory"},
         }) {
        SCOPED_TRACE(c.err);
        const fs::path work = dir / "fail";
        fs::create_directories(work);
        std::ofstream(work / "bad.cpt", std::ios::binary) << c.script;
        const ToolRun r = tool("cd " + work.string() + " && " + CPTCOM_PATH, "bad.cpt " + c.out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(work)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"bad.cpt"});
        fs::remove_all(work);
    }
}

// An .EXE whose calls were cut short or damaged in its file stops with a message and status 6.
TEST_F(CptdosTool, PlayerStopsOnABrokenStream) {
    const fs::path program = dir / "p.exe";
    const ToolRun made = tool(
        CPTCOM_PATH, (fs::path(CPT_SOURCE_DIR) / "examples" / "01-rectangles.cpt").string() + " " + program.string());
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string good = read_text(program);
    const size_t last_page = uint8_t(good[2]) | uint8_t(good[3]) << 8, pages = uint8_t(good[4]) | uint8_t(good[5]) << 8;
    const size_t stream = pages * 512 - (last_page ? 512 - last_page : 0);
    ASSERT_LT(stream, good.size());
    struct Case {
        std::string file, out;
    };
    std::string damaged = good;
    damaged[stream] = char(0xFF);
    for (const Case& c : {Case{good.substr(0, good.size() - 3), "the program's calls end too early"},
                          Case{damaged, "the program's calls are damaged"}}) {
        SCOPED_TRACE(c.out);
        std::ofstream(program, std::ios::binary | std::ios::trunc) << c.file;
        const ToolRun r = cptdos(program.string());
        EXPECT_EQ(r.status, 6);
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace cpt::test
