#include "dos/dos_pc.h"

#include <fstream>
#include <iterator>

#include "host/host.h"
#include "host/mz_image.h"

namespace cpt::dos {

namespace {

constexpr uint16_t kDosErrorBadFormat = 11;
constexpr uint16_t kMaxPathBytes = 128;

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

DosPc::DosPc(DosFiles files, platform::SimulatedPcConfig config)
    : platform::SimulatedPc(config), files_(std::move(files)) {}

std::string DosPc::read_asciiz(platform::FarPtr p) {
    std::string s;
    for (uint16_t i = 0; i < kMaxPathBytes; ++i) {
        const uint8_t c = memory().read8(p + i);
        if (c == 0) break;
        s.push_back(char(c));
    }
    add_work(s.size() + 1);
    return s;
}

void DosPc::fail(platform::Registers& r, uint16_t error) {
    r.carry = true;
    r.ax = error;
}

bool DosPc::dos_service(platform::Registers& r) {
    platform::Memory& m = memory();
    switch (r.ah()) {
    case 0x00: terminate(0); return true;
    case 0x02:
        console_write(std::string(1, char(r.dl())));
        r.set_al(r.dl());
        return true;
    case 0x25:
        m.write16({uint16_t(r.al() * 4), 0}, r.dx);
        m.write16({uint16_t(r.al() * 4 + 2), 0}, r.ds);
        return true;
    case 0x30:
        r.ax = uint16_t(kDosVersionMajor | (kDosVersionMinor << 8));
        r.bx = 0;
        r.cx = 0;
        return true;
    case 0x35:
        r.bx = m.read16({uint16_t(r.al() * 4), 0});
        r.es = m.read16({uint16_t(r.al() * 4 + 2), 0});
        return true;
    case 0x3C:
    case 0x3D: {
        const std::string name = read_asciiz({r.dx, r.ds});
        const FileResult f = r.ah() == 0x3C ? files_.create(name) : files_.open(name, r.al());
        r.carry = !f.ok;
        r.ax = f.ok ? uint16_t(f.value) : f.error;
        return true;
    }
    case 0x3E: {
        const FileResult f = files_.close(r.bx);
        r.carry = !f.ok;
        if (!f.ok) r.ax = f.error;
        return true;
    }
    case 0x3F: {
        std::vector<uint8_t> bytes;
        const FileResult f = r.bx == 0 ? FileResult{true, 0, 0} : files_.read(r.bx, bytes, r.cx);
        add_work(bytes.size());
        if (!f.ok) {
            fail(r, f.error);
            return true;
        }
        m.write({r.dx, r.ds}, bytes);
        r.carry = false;
        r.ax = uint16_t(bytes.size());
        return true;
    }
    case 0x40: {
        const std::vector<uint8_t> bytes = m.read({r.dx, r.ds}, r.cx);
        add_work(bytes.size());
        if (r.bx == 1 || r.bx == 2) {
            console_write(std::string(bytes.begin(), bytes.end()));
            r.carry = false;
            r.ax = r.cx;
            return true;
        }
        const FileResult f = files_.write(r.bx, bytes);
        if (!f.ok) {
            fail(r, f.error);
            return true;
        }
        r.carry = false;
        r.ax = uint16_t(f.value);
        return true;
    }
    case 0x42: {
        const FileResult f = files_.seek(r.bx, r.al(), int32_t(uint32_t(r.cx) << 16 | r.dx));
        if (!f.ok) {
            fail(r, f.error);
            return true;
        }
        r.carry = false;
        r.ax = uint16_t(f.value);
        r.dx = uint16_t(f.value >> 16);
        return true;
    }
    case 0x4B:
        if (r.al() != 0x03) break;
        return load_overlay(r);
    case 0x4C: terminate(r.al()); return true;
    default: break;
    }
    return platform::SimulatedPc::dos_service(r);
}

bool DosPc::load_overlay(platform::Registers& r) {
    const std::string name = read_asciiz({r.dx, r.ds});
    const std::optional<std::filesystem::path> path = files_.resolve(name);
    if (!path) {
        fail(r, kDosErrorFileNotFound);
        return true;
    }
    const std::vector<uint8_t> file = read_file(*path);
    add_work(file.size());
    const uint16_t segment = memory().read16({r.bx, r.es});
    const uint16_t factor = memory().read16({uint16_t(r.bx + 2), r.es});

    host::MzImage mz;
    if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') {
        try {
            mz = host::parse_mz(file);
        } catch (const host::ImageError&) {
            fail(r, kDosErrorBadFormat);
            return true;
        }
    } else {
        mz.image = file;  // not an executable: its bytes as they are
    }
    if ((uint32_t(segment) << 4) + mz.image.size() > platform::kAddressSpace) {
        fail(r, platform::kDosErrorNoMemory);
        return true;
    }
    host::place_image(memory(), segment, mz, factor);
    r.carry = false;
    if (on_overlay_) on_overlay_({segment, uint32_t(mz.image.size()), DosFiles::base_name(name) == kDriverFileName});
    return true;
}

bool DosPc::video_service(platform::Registers& r) {
    if (r.ah() == 0x0E) {  // teletype output
        teletype(r.al());
        return true;
    }
    return platform::SimulatedPc::video_service(r);
}

}  // namespace cpt::dos
