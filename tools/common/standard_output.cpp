#include "standard_output.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

#include "fd_output.h"

namespace cpt::tools {

namespace {

struct Taken {
    std::unique_ptr<FdOutput> buffer;
    std::streambuf* own = nullptr;
    // A library that calls exit() in the middle of the run (Xlib, when the
    // X server goes away) destroys this before std::cout is flushed for the
    // last time: std::cout gets its own buffer back, with what was written.
    ~Taken() {
        if (!buffer) return;
        std::cout.rdbuf(own);
        try {
            buffer->flush();
        } catch (const std::exception&) {
        }
    }
};

Taken& taken() {
    static Taken t;
    return t;
}

}  // namespace

void take_standard_output() {
    Taken& t = taken();
    if (t.buffer) return;
    t.buffer = std::make_unique<FdOutput>(STDOUT_FILENO, "standard output", false);
    t.own = std::cout.rdbuf(t.buffer.get());
}

void check_standard_output() {
    if (taken().buffer) taken().buffer->check();
}

void finish_standard_output() {
    Taken& t = taken();
    if (!t.buffer) return;
    std::cout.rdbuf(t.own);
    const std::unique_ptr<FdOutput> buffer = std::move(t.buffer);
    buffer->flush();
}

}  // namespace cpt::tools
