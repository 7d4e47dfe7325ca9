// What every tool does with the files it writes when things go wrong: an
// output over an input (or over another output) refused before the run, a
// write that fails reported with its cause at once, binary output kept off a
// terminal, and a signal that ends the tool leaving no temporary behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/tool_process.h"

extern char** environ;

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

const std::string kDraw = CPTDRAW_PATH, kCom = CPTCOM_PATH, kView = CPTVIEW_PATH, kDos = CPTDOS_PATH,
                  kDiff = CPTDIFF_PATH, kImage = CPTIMAGE_PATH;

class OutputSafety : public ToolProcessTest {
protected:
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Starts argv in dir with every signal at its default and none blocked,
    // as a shell's foreground job has them (a background job ignores SIGINT);
    // standard output goes to `out_fd`, standard error to the file err.
    pid_t spawn(const std::vector<std::string>& args, int out_fd) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const fs::path here = fs::current_path();
        fs::current_path(dir);
        pid_t pid = -1;
        const int error = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
        fs::current_path(here);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        EXPECT_EQ(error, 0) << args[0];
        return error == 0 ? pid : -1;
    }
};

TEST_F(OutputSafety, NoOutputIsWrittenOverAnInputOrAnotherOutput) {
    const std::string script = "open_display _ 1 _\nfill_rect 0 0 9 9\n";
    write("x.cpt", script);
    write("y.cpt", "get_zoom\n");
    fs::create_symlink("x.cpt", dir / "link.cpt");
    fs::copy_file(std::string(CPT_DOS_PROGRAMS) + "/LOADINFO.COM", dir / "L.COM");
    ASSERT_EQ(run(kDraw + " --pbm ref.pbm x.cpt").status, 0);
    struct Case {
        std::string command, err;
    };
    for (const Case& c : std::vector<Case>{
             {kDraw + " --png x.cpt x.cpt", "cptdraw: x.cpt: named for an input and an output"},
             {kCom + " link.cpt x.cpt", "cptcom: x.cpt: the same file as the input link.cpt"},
             {kView + " x.cpt ./link.cpt", "cptview: ./link.cpt: the same file as the input x.cpt"},
             {kDos + " --record L.COM L.COM", "cptdos: L.COM: named for an input and an output"},
             {kDraw + " --expect ref.pbm --pbm ref.pbm x.cpt", "cptdraw: ref.pbm: named for an input and an output"},
             {kDiff + " --diff y.cpt x.cpt y.cpt", "cptdiff: y.cpt: named for an input and an output"},
             {"{ " + kCom + " - - < x.cpt >> x.cpt; }", "cptcom: standard output: the same file as standard input"},
             {kDraw + " --png - --pbm - x.cpt", "cptdraw: standard output: named for two outputs"},
             {kDraw + " --png a.png --pbm ./a.png x.cpt", "cptdraw: ./a.png: the same file as the output a.png"},
             {"{ " + kDraw + " --png - --pbm y.cpt x.cpt > y.cpt; }",
              "cptdraw: y.cpt: the same file as standard output"},
         }) {
        SCOPED_TRACE(c.command);
        const ToolRun r = run(c.command);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err + "\n");
        EXPECT_EQ(read_text(dir / "x.cpt"), script);
        EXPECT_EQ(listing(),
                  (std::vector<std::string>{"L.COM", "err", "link.cpt", "out", "ref.pbm", "x.cpt", "y.cpt"}));
        write("y.cpt", "get_zoom\n");
    }
}

TEST_F(OutputSafety, AWriteThatFailsIsReportedWithItsCauseAtOnce) {
    write("s.cpt", "get_zoom\n");
    const std::string full = ": standard output: cannot write: No space left on device\n";
    // run() sends standard output to a file of its own: /dev/full is given inside braces.
    ToolRun r = run("{ " + kDraw + " --png - s.cpt > /dev/full; }");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "get_zoom: result=1\ncptdraw" + full);
    for (const std::string& tool : {kDraw, kCom, kView, kDos, kDiff, kImage}) {
        SCOPED_TRACE(tool);
        r = run("{ " + tool + " --help > /dev/full; }");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, fs::path(tool).filename().string() + full);
    }
    // Long before the line that would fail as it runs, the result lines no longer go out.
    std::string many;
    for (int i = 0; i < 20000; ++i) many += "get_zoom\n";
    write("many.cpt", many + "@peek workbuf:0 1\n");
    r = run("{ " + kDraw + " many.cpt > /dev/full; }");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cptdraw" + full);

    r = run(kDiff + " - - < s.cpt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "cptdiff: A and B cannot both be standard input");
}

TEST_F(OutputSafety, BinaryOutputIsKeptOffATerminal) {
    write("s.cpt", "get_zoom\n");
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case& c : std::vector<Case>{{{kDraw, "--png", "-", "s.cpt"}, 2},
                                           {{kCom, "s.cpt", "-"}, 2},
                                           {{kImage, "-"}, 2},
                                           {{kDraw, "s.cpt"}, 0},  // result lines are text
                                           {{kView, "s.cpt", "-"}, 0}}) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const pid_t pid = spawn(c.args, terminal);
        // What reaches the terminal is read off while the tool runs, so that a
        // page larger than the terminal's buffer never blocks it.
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        char drained[4096];
        int raw = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &raw, WNOHANG)) == 0) {
            while (::read(master, drained, sizeof drained) > 0) {
            }
            ::usleep(1000);
        }
        ASSERT_EQ(done, pid);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == c.status) << raw;
        const std::string err = read_text(dir / "err");
        if (c.status == 2)
            EXPECT_NE(err.find(": standard output: a terminal, which binary output would garble: redirect it"),
                      std::string::npos)
                << err;
        else EXPECT_EQ(err, "");
        while (::read(master, drained, sizeof drained) > 0) {
        }
    }
    ::close(terminal);
    ::close(master);
}

TEST_F(OutputSafety, ASignalLeavesNoTemporaryAndTheOldTargets) {
    const std::string spin = std::string(CPT_DOS_PROGRAMS) + "/SPIN.COM";
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1}) {
        SCOPED_TRACE(strsignal(sig));
        write("t.png", "old");
        const int null = ::open("/dev/null", O_WRONLY);
        const pid_t pid = spawn({kDos, "--max-seconds", "60", "--max-instructions", "100000000000", "--png", "t.png",
                                 "--pbm", "t.pbm", spin},
                                null);
        ::close(null);
        ASSERT_GT(pid, 0);
        // Both temporaries are made before the program runs, and it runs until stopped.
        for (int tries = 0; tries < 2000 && listing().size() < 4; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(listing().size(), 4u) << "err, t.png and two temporaries";
        ASSERT_EQ(::kill(pid, sig), 0);
        int raw = 0;
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == sig) << raw;
        EXPECT_EQ(listing(), (std::vector<std::string>{"err", "t.png"}));
        EXPECT_EQ(read_text(dir / "t.png"), "old");
    }
}

}  // namespace
}  // namespace cpt::test
