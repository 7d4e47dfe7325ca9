// The command-line convention of every built tool, run as a user would run
// them: --help, --version and unknown options, bad input files, output paths
// checked before the work, - for standard input and output, files written all
// or none, and cptdos's own driver image.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_line.h"
#include "cptdrv/frame/driver_image.h"
#include "tools/tool_run.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

struct Tool {
    std::string name, path;
    std::string after_input;  // the operands that follow an input file
    bool reads_input = true;
};

const std::vector<Tool> kTools{{"cptdraw", CPTDRAW_PATH, ""},          {"cptdos", CPTDOS_PATH, ""},
                               {"cptcom", CPTCOM_PATH, " out.com"},    {"cptimage", CPTIMAGE_PATH, "", false},
                               {"cptdiff", CPTDIFF_PATH, " zoom.cpt"}, {"cptview", CPTVIEW_PATH, " out.html"}};

class ToolConventions : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("tool_conventions_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "zoom.cpt") << "get_zoom\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a shell command line in dir; its output goes to files outside dir.
    ToolRun run(const std::string& command) {
        const std::string out = dir.string() + ".out", err = dir.string() + ".err";
        const int raw =
            std::system(("cd '" + dir.string() + "' && " + command + " >'" + out + "' 2>'" + err + "'").c_str());
        ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(out), read_text(err)};
        fs::remove(out);
        fs::remove(err);
        return r;
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    // What dir holds, by name: a tool leaves no temporary file behind.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

const std::string kDos = CPT_DOS_PROGRAMS;

TEST_F(ToolConventions, HelpVersionAndUnknownOptionsOnEveryTool) {
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.name);
        for (const char* help : {"--help", "-h"}) {
            const ToolRun r = run(t.path + " " + help);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out.rfind("usage: " + t.name + " ", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("--version"), std::string::npos);
            EXPECT_NE(r.out.find("\nexamples:\n  "), std::string::npos) << r.out;
            EXPECT_EQ(r.err, "");
        }
        const ToolRun version = run(t.path + " --version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, t.name + " (cptdrv) " + CPT_PROJECT_VERSION + "\n" + std::string(frame::kBanner) + "\n" +
                                   tools::kCopyrightText);

        const ToolRun bogus = run(t.path + " --bogus zoom.cpt x");
        EXPECT_EQ(bogus.status, 2);
        EXPECT_EQ(bogus.out, "");
        EXPECT_EQ(bogus.err,
                  t.name + ": unknown option '--bogus'\nTry '" + t.name + " --help' for more information.\n");
        const ToolRun near = run(t.path + " --hepl");
        EXPECT_EQ(near.status, 2);
        EXPECT_EQ(near.err.substr(0, near.err.find('\n')),
                  t.name + ": unknown option '--hepl'; did you mean '--help'?");
        // Nothing is written for an option: cptimage once wrote a file named --version.
        EXPECT_EQ(listing(), std::vector<std::string>{"zoom.cpt"});
    }
}

// The scripts a user runs answer --help with a usage line and an example and,
// where an option cannot be meant for cmake, refuse an unknown one.
TEST_F(ToolConventions, ScriptsHaveHelpAndRefuseUnknownOptions) {
    struct Script {
        std::string name;
        bool refuses_unknown;  // build.sh and test.sh hand other options to cmake
    };
    for (const Script& s : std::vector<Script>{{"build", false},
                                               {"test", false},
                                               {"examples", true},
                                               {"run_examples", true},
                                               {"ensure_deps", true},
                                               {"fuzz", true},
                                               {"rebless", true},
                                               {"format", true},
                                               {"check_layers", true}}) {
        SCOPED_TRACE(s.name);
        const std::string script = "bash " + std::string(CPT_SOURCE_DIR) + "/tools/" + s.name + ".sh";
        const ToolRun help = run(script + " --help");
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_NE(help.out.find("sage:"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("example: "), std::string::npos) << help.out;
        if (!s.refuses_unknown) continue;
        const ToolRun bogus = run(script + " --bogus");
        EXPECT_EQ(bogus.status, 2);
        EXPECT_NE(bogus.err.find("--bogus"), std::string::npos) << bogus.err;
    }
    EXPECT_EQ(listing(), std::vector<std::string>{"zoom.cpt"});
}

TEST_F(ToolConventions, BadInputFilesAreNamedWithTheReason) {
    fs::create_directory(dir / "folder");
    std::vector<std::pair<std::string, std::string>> inputs{{"missing", "No such file or directory"},
                                                            {"folder", "Is a directory"}};
    if (::geteuid() != 0) {  // root reads any file
        std::ofstream(dir / "secret") << "get_zoom\n";
        fs::permissions(dir / "secret", fs::perms::none);
        inputs.emplace_back("secret", "Permission denied");
    }
    for (const auto& [input, reason] : inputs) {
        for (const Tool& t : kTools) {
            if (!t.reads_input) continue;
            SCOPED_TRACE(t.name + " " + input);
            const ToolRun r = run(t.path + " " + input + t.after_input);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, t.name + ": " + input + ": " + reason + "\n");
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(dir / "out.com"));
            EXPECT_FALSE(fs::exists(dir / "out.html"));
        }
    }
}

TEST_F(ToolConventions, OutputPathsAreCheckedBeforeTheWork) {
    fs::create_directory(dir / "folder");
    struct Case {
        std::string tool, args, err;
    };
    const std::string loadinfo = kDos + "/LOADINFO.COM A55B";  // prints the handshake
    for (const Case& c : std::vector<Case>{
             {CPTDRAW_PATH, "--png /nonexistent/x.png zoom.cpt",
              "cptdraw: /nonexistent/x.png: No such file or directory"},
             {CPTDRAW_PATH, "--png ok.png --pbm /nonexistent/x.pbm zoom.cpt",
              "cptdraw: /nonexistent/x.pbm: No such file or directory"},
             {CPTDRAW_PATH, "--pbm folder zoom.cpt", "cptdraw: folder: Is a directory"},
             {CPTDRAW_PATH, "--dump-workbuf folder/ zoom.cpt", "cptdraw: folder/: Is a directory"},
             {CPTDRAW_PATH, "--png a --dump-display a zoom.cpt", "cptdraw: a: named for two outputs"},
             {CPTDOS_PATH, "--png /nonexistent/x.png " + loadinfo,
              "cptdos: /nonexistent/x.png: No such file or directory"},
             {CPTDOS_PATH, "--png ok.png --pbm /nonexistent/x.pbm " + loadinfo,
              "cptdos: /nonexistent/x.pbm: No such file or directory"},
             {CPTDOS_PATH, "--record /nonexistent/x.cpt " + loadinfo,
              "cptdos: /nonexistent/x.cpt: No such file or directory"},
             {CPTDOS_PATH, "--write-dir zoom.cpt " + loadinfo, "cptdos: zoom.cpt: Not a directory"},
             {CPTCOM_PATH, "zoom.cpt /nonexistent/x.com", "cptcom: /nonexistent/x.com: No such file or directory"},
             {CPTIMAGE_PATH, "folder", "cptimage: folder: Is a directory"},
         }) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run(c.tool + " " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");  // nothing ran
        EXPECT_EQ(r.err, c.err + "\n");
        EXPECT_EQ(listing(), (std::vector<std::string>{"folder", "zoom.cpt"}));
    }
}

TEST_F(ToolConventions, OptionsThatDoNothingAloneAndEmptyValuesAreErrors) {
    const std::string loadinfo = kDos + "/LOADINFO.COM";
    for (const auto& [command, err] : std::vector<std::pair<std::string, std::string>>{
             {CPTDRAW_PATH + std::string(" --paper zoom.cpt"),
              "cptdraw: option '--paper' does nothing without '--png' or '--expect'"},
             {CPTDOS_PATH + std::string(" --paper --pbm p.pbm ") + loadinfo,
              "cptdos: option '--paper' does nothing without '--png' or '--window' or '--expect'"},
             {CPTDOS_PATH + std::string(" --record-input r.txt ") + loadinfo,
              "cptdos: option '--record-input' does nothing without '--window'"},
             {CPTDRAW_PATH + std::string(" --png= zoom.cpt"),
              "cptdraw: option '--png' needs a value (FILE), got an empty one"},
             {CPTDOS_PATH + std::string(" --png= ") + loadinfo,
              "cptdos: option '--png' needs a value (FILE), got an empty one"},
         }) {
        SCOPED_TRACE(command);
        const ToolRun r = run(command);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), err);
    }
    EXPECT_EQ(listing(), std::vector<std::string>{"zoom.cpt"});
}

TEST_F(ToolConventions, DashIsStandardInputAndStandardOutput) {
    std::ofstream(dir / "box.cpt") << "open_display _ 1 _\nfill_rect 0 0 100 50\n";
    // An image on standard output moves the result lines to standard error.
    ToolRun r = run(std::string(CPTDRAW_PATH) + " --png - - < box.cpt");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run(std::string(CPTDRAW_PATH) + " --png box.png box.cpt").status, 0);
    EXPECT_TRUE(r.out == read_text(dir / "box.png"));
    EXPECT_EQ(r.err.rfind("open_display: result=0 ", 0), 0u) << r.err;

    r = run(std::string(CPTDRAW_PATH) + " --dump-display - box.cpt");
    EXPECT_EQ(r.out.size(), 65536u);

    ASSERT_EQ(run(std::string(CPTCOM_PATH) + " box.cpt box.com").status, 0);
    r = run(std::string(CPTCOM_PATH) + " - - < box.cpt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == read_text(dir / "box.com"));

    r = run(std::string(CPTIMAGE_PATH) + " -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == read_text(CPT_DRIVER_IMAGE));

    r = run(std::string(CPTDOS_PATH) + " --dump-display - " + kDos + "/LOADINFO.COM A55A");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), 65536u);
    EXPECT_NE(r.err.find("result=0475"), std::string::npos) << r.err;  // the program's console

    r = run(std::string(CPTDOS_PATH) + " - < " + kDos + "/LOADINFO.COM");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("PROGRAM cannot be standard input"), std::string::npos) << r.err;
}

TEST_F(ToolConventions, FilesAreWrittenAllOrNone) {
    std::ofstream(dir / "ok.png") << "old";
    fs::permissions(dir / "ok.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const std::string& command :
         {std::string(CPTDRAW_PATH) + " --png ok.png --pbm /dev/full zoom.cpt",
          std::string(CPTDOS_PATH) + " --png ok.png --dump-display /dev/full " + kDos + "/LOADINFO.COM"}) {
        SCOPED_TRACE(command);
        const ToolRun r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(": /dev/full: cannot write: No space left on device\n"), std::string::npos) << r.err;
        EXPECT_EQ(read_text(dir / "ok.png"), "old");
        EXPECT_EQ(listing(), (std::vector<std::string>{"ok.png", "zoom.cpt"}));
    }
    // Once written, a file keeps the mode it had; a new one gets the one the umask leaves.
    ASSERT_EQ(run("umask 022 && " + std::string(CPTDRAW_PATH) + " --png ok.png --pbm new.pbm zoom.cpt").status, 0);
    EXPECT_EQ(read_text(dir / "ok.png").substr(1, 3), "PNG");
    EXPECT_EQ(fs::status(dir / "ok.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(dir / "new.pbm").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(listing(), (std::vector<std::string>{"new.pbm", "ok.png", "zoom.cpt"}));
}

TEST_F(ToolConventions, AByteOrderMarkIsIgnored) {
    std::ofstream(dir / "bom.cpt") << "\xEF\xBB\xBFget_zoom\nget_colour\n";
    std::ofstream(dir / "plain.cpt") << "get_zoom\nget_colour\n";
    const ToolRun bom = run(std::string(CPTDRAW_PATH) + " bom.cpt");
    EXPECT_EQ(bom.status, 0) << bom.err;
    EXPECT_EQ(bom.out, run(std::string(CPTDRAW_PATH) + " plain.cpt").out);
    EXPECT_EQ(run(std::string(CPTCOM_PATH) + " bom.cpt bom.com").status, 0);
    EXPECT_EQ(run(std::string(CPTCOM_PATH) + " plain.cpt plain.com").status, 0);
    EXPECT_TRUE(read_text(dir / "bom.com") == read_text(dir / "plain.com"));
    // A mark anywhere else is no part of the syntax.
    std::ofstream(dir / "late.cpt") << "get_zoom\n\xEF\xBB\xBFget_colour\n";
    const ToolRun late = run(std::string(CPTDRAW_PATH) + " late.cpt");
    EXPECT_EQ(late.status, 2);
    EXPECT_EQ(late.err.rfind("late.cpt:2: ", 0), 0u) << late.err;
}

TEST_F(ToolConventions, CptdosRunsOnlyADriverImage) {
    const std::string good = read_text(CPT_DRIVER_IMAGE);
    ASSERT_GT(good.size(), size_t(frame::kMzHeaderBytes + frame::kCodeVariablesOffset));
    auto damaged = [&](size_t image_offset, char byte) {
        std::string s = good;
        s[frame::kMzHeaderBytes + image_offset] = byte;
        return s;
    };
    struct Case {
        std::string name, bytes, reason;
    };
    for (const Case& c : std::vector<Case>{
             {"program.drv", read_text(kDos + "/LOADINFO.COM"), "no MZ signature"},
             {"short.drv", good.substr(0, 600), "MZ header gives"},
             {"jump.drv", damaged(1, 0), "no jump to the load routine at 00DBh at its start"},
             {"load.drv", damaged(frame::kLoadRoutineOffset, char(0x90)), "no load routine at 00DBh"},
             {"table.drv", damaged(frame::kEntryTableOffset + 2 * 5, 0x11),
              "the EntryTable at 0073h does not lead slot 5 to its routine"},
         }) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        const ToolRun r = run(std::string(CPTDOS_PATH) + " --driver " + c.name + " " + kDos + "/LOADINFO.COM A55B");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");  // the program never ran
        EXPECT_EQ(r.err.rfind("cptdos: " + c.name + ": not a driver image: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

TEST_F(ToolConventions, CptdosFindsItsDriverBesideItselfOrInItsDataFolder) {
    const std::string program = kDos + "/LOADINFO.COM A55A";
    fs::create_directories(dir / "alone");
    fs::copy_file(CPTDOS_PATH, dir / "alone/cptdos");
    ToolRun r = run("alone/cptdos " + program);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("cptdos: CPT9000.DRV: not found beside cptdos", 0), 0u) << r.err;

    fs::copy_file(CPT_DRIVER_IMAGE, dir / "alone/CPT9000.DRV");
    r = run("alone/cptdos " + program);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("result=0475"), std::string::npos) << r.out;

    // An installed tree: PREFIX/bin/cptdos and PREFIX/share/cptdrv/CPT9000.DRV.
    fs::create_directories(dir / "prefix/bin");
    fs::create_directories(dir / "prefix/share/cptdrv");
    fs::copy_file(CPTDOS_PATH, dir / "prefix/bin/cptdos");
    fs::copy_file(CPT_DRIVER_IMAGE, dir / "prefix/share/cptdrv/CPT9000.DRV");
    r = run("prefix/bin/cptdos " + program);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("result=0475"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace cpt::test
