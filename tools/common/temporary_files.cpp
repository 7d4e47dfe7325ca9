#include "temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace cpt::tools {

namespace {

// Signals whose default ends the process. The faults (SIGSEGV, SIGBUS, ...)
// are left to whoever handles them: the files of a crashed tool are the least
// of its troubles, and the sanitizers report through those handlers.
constexpr std::array kEndingSignals{SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM, SIGUSR1,
                                    SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT};

// Paths the handler removes. Written only with the signals held, so the
// handler never sees one half made; each slot owns a malloc'd copy.
constexpr size_t kSlots = 32;
char* volatile slots[kSlots];
bool handlers_installed = false;

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    return set;
}

extern "C" void remove_temporaries(int signal) {
    for (char* volatile& slot : slots)
        if (char* p = slot) ::unlink(p);
    // Ended by the signal itself, so the parent sees what ended it.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void install_handlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    struct sigaction act {};
    act.sa_handler = remove_temporaries;
    act.sa_mask = ending_set();
    for (int s : kEndingSignals) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) != 0) continue;
        if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
        ::sigaction(s, &act, nullptr);
    }
}

}  // namespace

SignalsHeld::SignalsHeld() {
    const sigset_t set = ending_set();
    ::sigprocmask(SIG_BLOCK, &set, &before_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

void keep_temporary(const std::string& path) {
    const SignalsHeld held;
    install_handlers();
    for (char* volatile& slot : slots) {
        if (slot != nullptr) continue;
        char* copy = ::strdup(path.c_str());
        if (copy == nullptr) throw std::bad_alloc();
        slot = copy;
        return;
    }
    throw std::logic_error("more temporary files than a tool writes");
}

void drop_temporary(const std::string& path) {
    const SignalsHeld held;
    for (char* volatile& slot : slots) {
        char* p = slot;
        if (p == nullptr || path != p) continue;
        slot = nullptr;
        std::free(p);
        return;
    }
}

}  // namespace cpt::tools
