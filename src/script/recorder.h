// Writes each call a program makes into the driver as a cptdraw script line,
// in the order the program makes them: words as numbers, out-pointers as _,
// strings, point lists and bitmaps as literals of what the program passed,
// and the load handshake as "@load MARKER".
#pragma once

#include <ostream>
#include <string>

#include "cptdrv/dos/machine.h"

namespace cpt::script {

class ScriptRecorder final : public dos::DriverCallListener {
public:
    // charged: the CPU whose budget pays a unit for each byte recorded, so
    // that a program cannot write more record than it has work to spend.
    explicit ScriptRecorder(std::ostream& out, cpu::Cpu* charged = nullptr) : out_(out), charged_(charged) {}
    void driver_call(const dos::DriverCall& call, const platform::Memory& memory) override;

private:
    std::ostream& out_;
    cpu::Cpu* charged_;
};

// The script line of one call, without its line end.
std::string script_line(const dos::DriverCall& call, const platform::Memory& memory);

}  // namespace cpt::script
