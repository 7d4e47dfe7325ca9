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
#include <string>
#include <vector>

#include "com_source.h"
#include "command_line.h"
#include "input_file.h"
#include "output_files.h"
#include "script.h"
#include "tool_main.h"

extern char** environ;

namespace {

using namespace cpt;

constexpr const char* kAbout =
    "Writes OUT.COM, a DOS program that loads CPT9000.DRV, makes SCRIPT's calls and\n"
    "prints each result and out-value as cptdraw does. @state, @peek and @console\n"
    "are left out. SCRIPT may be - for standard input, OUT.COM - for standard output.\n";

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

int run_cptcom(int argc, char** argv) {
    tools::CommandLine cli("cptcom", "[options] SCRIPT OUT.COM", kAbout);
    std::string asm_path;
    cli.value("--asm", "FILE", "keep the nasm source in FILE", asm_path);
    std::vector<std::string> operands;
    if (!cli.parse(argc, argv, operands)) return 0;
    if (operands.size() != 2) throw tools::UsageError("wants SCRIPT and OUT.COM, got " + std::to_string(operands.size()) + " operands");
    const std::string& script_path = operands[0];
    tools::OutputFiles files;
    std::ostream& com = files.add(operands[1]);

    cptdraw::Script script;
    try {
        script = cptdraw::parse_script(tools::read_text_input(script_path), tools::shown_name(script_path));
    } catch (const cptdraw::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return tools::kExitBadInput;
    }

    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("cptcom." + std::to_string(::getpid()));
    fs::create_directories(work);
    struct RemoveWork {
        fs::path p;
        ~RemoveWork() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } remove_work{work};
    const std::string source = asm_path.empty() ? (work / "program.asm").string() : asm_path;
    {
        std::ofstream src(source, std::ios::binary);
        src << cptcom::com_source(script);
        if (!src) throw std::runtime_error(source + ": cannot write: " + std::strerror(errno));
    }
    const std::string binary = (work / "program.com").string();
    if (run_nasm(source, binary) != 0) {
        std::cerr << "cptcom: nasm failed on the program made from " << tools::shown_name(script_path)
                  << " (too much data for one .COM segment?)\n";
        return tools::kExitFailed;
    }
    const std::vector<uint8_t> bytes = tools::read_input(binary);
    com.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    files.commit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::run_tool("cptcom", [&] { return run_cptcom(argc, argv); });
}
