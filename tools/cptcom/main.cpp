// cptcom: turns a cptdraw script into a DOS .COM host program that makes the
// same driver calls through the far-call path (run it with cptdos).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "com_source.h"
#include "script.h"

extern char** environ;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

constexpr const char* kUsage =
    "usage: cptcom [--asm FILE] SCRIPT OUT.COM\n"
    "Writes OUT.COM, a DOS program that loads CPT9000.DRV, makes SCRIPT's calls and\n"
    "prints each result and out-value as cptdraw does. @state, @peek and @console\n"
    "are left out. --asm keeps the nasm source in FILE.\n";

int run_nasm(const std::string& source, const std::string& out) {
    std::vector<std::string> args{CPT_NASM, "-f", "bin", "-I", CPT_DOS_INCLUDE, "-o", out, source};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, CPT_NASM, nullptr, nullptr, argv.data(), environ) != 0) {
        std::cerr << "cptcom: cannot run " << CPT_NASM << ": " << std::strerror(errno) << "\n";
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string asm_path;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() >= 2 && args[0] == "--asm") {
        asm_path = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) {
        std::cerr << kUsage;
        return kExitBadInput;
    }
    const std::string& script_path = args[0];
    const std::string& out = args[1];
    std::ifstream in(script_path, std::ios::binary);
    if (!in) {
        std::cerr << "cptcom: " << script_path << ": cannot read: " << std::strerror(errno) << "\n";
        return kExitBadInput;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    cpt::cptdraw::Script script;
    try {
        script = cpt::cptdraw::parse_script(text, script_path);
    } catch (const cpt::cptdraw::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return kExitBadInput;
    }

    const bool keep = !asm_path.empty();
    if (!keep) asm_path = out + ".asm";
    {
        std::ofstream src(asm_path, std::ios::binary);
        src << cpt::cptcom::com_source(script);
        if (!src) {
            std::cerr << "cptcom: " << asm_path << ": cannot write: " << std::strerror(errno) << "\n";
            return kExitFailed;
        }
    }
    const int status = run_nasm(asm_path, out);
    if (!keep) std::filesystem::remove(asm_path);
    if (status != 0) {
        std::cerr << "cptcom: nasm failed on the program made from " << script_path
                  << " (too much data for one .COM segment?)\n";
        return kExitFailed;
    }
    return 0;
}
