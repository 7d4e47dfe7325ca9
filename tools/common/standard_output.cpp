#include "standard_output.h"

#include <unistd.h>

#include <iostream>
#include <memory>

#include "fd_output.h"

namespace cpt::tools {

namespace {

struct Taken {
    std::unique_ptr<FdOutput> buffer;
    std::streambuf* own = nullptr;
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
