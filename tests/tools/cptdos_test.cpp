// The cptdos binary, run on the built DOS programs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>


namespace cpt::test {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct ToolRun {
    int status = -1;
    std::string out, err;
};

class CptdosTool : public ::testing::Test {
protected:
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
             Case{"UNSUPPORTED.COM", 3, "stopped: unsupported DOS function 2Ah at "},
             Case{"--max-instructions 1000 SPIN.COM", 3, "stopped: instruction limit of 1000 reached at "},
             Case{"", 2, "no program given"},
             Case{"--frobnicate LOADINFO.COM", 2, "unknown option '--frobnicate'"},
             Case{"NOSUCH.COM", 2, "cptdos: NOSUCH.COM: No such file or directory\n"},
             Case{"--driver /nonexistent/CPT9000.DRV LOADINFO.COM", 2, "/nonexistent/CPT9000.DRV: No such file or directory"},
             Case{"--max-instructions 0 LOADINFO.COM", 2, "'--max-instructions' wants a number of at least 1, got '0'"},
             Case{std::string(CPT_SOURCE_DIR) + "/fuzz/regressions/cptdos/idiv-overflow.com", 3, "stopped: divide error at "},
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

TEST_F(CptdosTool, RecordingReplaysToTheSameDisplay) {
    const fs::path script = dir / "draw.cpt", dump = dir / "draw.bin";
    const ToolRun r = cptdos("--record " + script.string() + " --dump-display " + dump.string() + " DRAW.EXE K");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string recorded = read_text(script);
    // The handshake first, then the calls with their literals, in the program's order.
    EXPECT_EQ(recorded.substr(0, recorded.find('\n')), "@load 0xA55A");
    for (const char* line : {"\nopen_display _ 4 _\nset_clip 0 0 719 727\nget_extent _ _\n",
                             "\nmove_to -5 10\n", "\ntext_cstr 0 \"DOS host\" 100 400\n",
                             "\ntext_pstr \"hello\" 100 420\n", "\nplot_points 4 [600,600,1,0,0,1,2,2]\n",
                             "\ndraw_bitmap bytes:FF8181FFAA55F00FFF8181FFAA55F00F 8 2 500 400 0 0 0\n",
                             "\nsave_area 40 40 55 40\nget_work_buffer\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line << "\nin:\n" << recorded;

    const ToolRun replay = tool(CPTDRAW_PATH, "--dump-display " + (dir / "replayed.bin").string() + " " + script.string());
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
        if (!line.starts_with("state:") && !line.starts_with("peek ") && !line.starts_with("console:")) kept += line + "\n";
    return kept;
}

// Every example script, run by cptdraw in process and as a .COM program made by cptcom on
// the emulated CPU: the same display, the same results and out-values, and a recording of
// the .COM's calls that replays to the same display.
TEST_F(CptdosTool, ExamplesRunTheSameAsDosPrograms) {
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CPT_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".cpt") continue;
        ++scripts;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const fs::path com = dir / (name + ".com"), record = dir / (name + ".rec");
        const ToolRun made = tool(CPTCOM_PATH, entry.path().string() + " " + com.string());
        ASSERT_EQ(made.status, 0) << made.err;

        const ToolRun in_process = tool(CPTDRAW_PATH, "--dump-display " + (dir / "a.bin").string() + " " + entry.path().string());
        ASSERT_EQ(in_process.status, 0) << in_process.err;
        const ToolRun emulated = cptdos("--record " + record.string() + " --dump-display " + (dir / "b.bin").string() + " " + com.string());
        ASSERT_EQ(emulated.status, 0) << emulated.err;
        const ToolRun replayed = tool(CPTDRAW_PATH, "--dump-display " + (dir / "c.bin").string() + " " + record.string());
        ASSERT_EQ(replayed.status, 0) << replayed.err;

        const std::string a = read_text(dir / "a.bin");
        ASSERT_EQ(a.size(), 65536u);
        EXPECT_TRUE(a == read_text(dir / "b.bin")) << "display differs on the emulated CPU";
        EXPECT_TRUE(a == read_text(dir / "c.bin")) << "display differs when the recording is replayed";
        EXPECT_FALSE(emulated.out.empty());
        EXPECT_EQ(emulated.out, without_host_directives(in_process.out));
    }
    EXPECT_GE(scripts, 1);
}

}  // namespace
}  // namespace cpt::test
