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

#include "frame/driver_image.h"
#include "frame/entry_table.h"
#include "host/host.h"
#include "platform/simulated_pc.h"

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

    // Runs cptdos with the arguments; a program name is taken from the built DOS programs.
    ToolRun cptdos(const std::string& args) {
        const std::string cmd = std::string("cd ") + CPT_DOS_PROGRAMS + " && " + CPTDOS_PATH + " --write-dir " +
                                dir.string() + " " + args + " >" + (dir / "out").string() + " 2>" +
                                (dir / "err").string();
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(dir / "out"), read_text(dir / "err")};
    }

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
             Case{"NOSUCH.COM", 2, "NOSUCH.COM: cannot read"},
             Case{"--driver /nonexistent/CPT9000.DRV LOADINFO.COM", 2, "no such file"},
             Case{"--max-instructions 0 LOADINFO.COM", 2, "--max-instructions wants a positive count"},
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

// Replays a recording through the in-process host: just enough of the
// script syntax to read what --record writes.
class Replay {
public:
    Replay() : host_(pc_, frame::build_driver_image()) {}

    void run(const std::string& script) {
        std::istringstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            SCOPED_TRACE(line);
            const std::vector<std::string> t = tokens(line);
            ASSERT_FALSE(t.empty());
            if (t[0] == "@load") {
                host_.load(uint16_t(std::stoul(t.at(1), nullptr, 0)));
                continue;
            }
            const std::optional<int> slot = frame::slot_by_name(t[0]);
            ASSERT_TRUE(slot.has_value());
            const frame::EntrySpec& e = frame::kEntryTable[size_t(*slot)];
            ASSERT_EQ(t.size(), e.args.size() + 1);
            std::vector<uint16_t> words;
            for (size_t i = 0; i < e.args.size(); ++i) {
                const std::string& a = t[i + 1];
                const char k = e.args[i];
                if (k == 'u' || k == 's') {
                    words.push_back(uint16_t(std::stol(a)));
                    continue;
                }
                platform::FarPtr p;
                if (a == "_") p = host_.reserve(k == 'o' ? 2 : k == 'b' ? 1 : 6);
                else p = host_.place(bytes(a, k));
                words.push_back(p.segment);
                words.push_back(p.offset);
            }
            host_.call(*slot, words);
        }
    }
    std::span<const uint8_t> display() const { return pc_.memory().display(); }

private:
    static std::vector<std::string> tokens(const std::string& line) {
        std::vector<std::string> out;
        std::string cur;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '\\') {
                cur += c;
                cur += line.at(++i);
            } else if (c == '"') {
                quoted = !quoted;
                cur += c;
            } else if (c == ' ' && !quoted) {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    }

    static std::vector<uint8_t> bytes(const std::string& a, char kind) {
        std::vector<uint8_t> b;
        if (a.starts_with("bytes:")) {
            for (size_t i = 6; i + 1 < a.size(); i += 2) b.push_back(uint8_t(std::stoul(a.substr(i, 2), nullptr, 16)));
        } else if (a.starts_with("[")) {
            std::istringstream list(a.substr(1, a.size() - 2));
            std::string n;
            while (std::getline(list, n, ',')) {
                const uint16_t w = uint16_t(std::stol(n));
                b.push_back(uint8_t(w));
                b.push_back(uint8_t(w >> 8));
            }
        } else {
            for (size_t i = 1; i + 1 < a.size(); ++i) {
                char c = a[i];
                if (c == '\\') {
                    c = a[++i];
                    if (c == 'n') c = '\n';
                    else if (c == 'r') c = '\r';
                    else if (c == 't') c = '\t';
                    else if (c == 'x') c = char(std::stoul(a.substr(i + 1, 2), nullptr, 16)), i += 2;
                }
                b.push_back(uint8_t(c));
            }
            if (kind == 'c') b.push_back(0);
            if (kind == 'p') b.insert(b.begin(), uint8_t(b.size()));
        }
        return b;
    }

    platform::SimulatedPc pc_;
    host::Host host_;
};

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

    Replay replay;
    replay.run(recorded);
    const std::string shown = read_text(dump);
    ASSERT_EQ(shown.size(), 65536u);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), replay.display().begin(),
                           [](char a, uint8_t b) { return uint8_t(a) == b; }));
}

}  // namespace
}  // namespace cpt::test
