// cptcom: turns a cptdraw script into a DOS program that makes the same
// driver calls through the far-call path (run it with cptdos).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "call_stream.h"
#include "dos_program.h"
#include "script.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

constexpr const char* kUsage =
    "usage: cptcom SCRIPT OUT\n"
    "Writes OUT, a DOS program that loads CPT9000.DRV, makes SCRIPT's calls and\n"
    "prints each result and out-value as cptdraw does. @state, @peek and @console\n"
    "are left out. OUT is a .COM while the calls fit in one, otherwise (and always\n"
    "when OUT ends in .EXE) an MZ .EXE that reads its calls from its own file, so\n"
    "a script may have any number of calls. DOS runs either by its contents.\n"
    "Nothing is written when cptcom fails.\n";

bool names_exe(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".exe";
}

// Writes the file whole or not at all: into a new file beside it, renamed over it once complete.
bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    const int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    const int failed = ok ? errno : saved;
    ::unlink(temp.c_str());
    errno = failed;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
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
    std::vector<uint8_t> program;
    try {
        const cpt::cptdraw::Script script = cpt::cptdraw::parse_script(text, script_path);
        const cpt::cptcom::CallStream calls = cpt::cptcom::encode_calls(script);
        const cpt::cptcom::ProgramForm form =
            names_exe(out) ? cpt::cptcom::ProgramForm::Exe : cpt::cptcom::program_form(calls);
        program = cpt::cptcom::dos_program(calls, form);
    } catch (const cpt::cptdraw::ScriptError& e) {
        std::cerr << e.what() << "\n";
        return kExitBadInput;
    } catch (const cpt::cptcom::ProgramError& e) {
        std::cerr << script_path << ":" << e.line() << ": " << e.what() << "\n";
        return kExitBadInput;
    }
    if (!write_whole(out, program)) {
        std::cerr << "cptcom: " << out << ": cannot write: " << std::strerror(errno) << "\n";
        return kExitFailed;
    }
    return 0;
}
