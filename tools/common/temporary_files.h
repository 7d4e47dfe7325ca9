// The temporary files a tool is writing, removed if a signal ends it: every
// signal that would end the process and that the tool was not told to ignore
// (SIGHUP under nohup stays ignored) removes them and then ends the process
// as the signal would have. A signal that already has a handler (a
// sanitizer's) keeps it.
#pragma once

#include <signal.h>

#include <string>

namespace cpt::tools {

// Names a temporary file, removed should a signal end the tool.
void keep_temporary(const std::string& path);
// The file is no temporary any more (renamed to its target, or removed).
void drop_temporary(const std::string& path);

// While one lives, those signals wait: a set of files is renamed whole.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace cpt::tools
