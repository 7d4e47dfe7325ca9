// The handle functions of int 21h: each reads its registers, asks DosFiles, answers.
#include "cptdrv/dos/dos_functions.h"
#include "cptdrv/dos/dos_pc.h"

namespace cpt::dos {

bool DosPc::create_file(platform::Registers& r) {
    return answer(r, files_.create(read_asciiz({r.dx, r.ds}), uint8_t(r.cx), false));
}

bool DosPc::create_new_file(platform::Registers& r) {
    return answer(r, files_.create(read_asciiz({r.dx, r.ds}), uint8_t(r.cx), true));
}

bool DosPc::open_file(platform::Registers& r) { return answer(r, files_.open(read_asciiz({r.dx, r.ds}), r.al())); }

bool DosPc::close_file(platform::Registers& r) { return answer(r, files_.close(r.bx).error); }

bool DosPc::read_file(platform::Registers& r) {
    const HandleRead got = files_.read(r.bx, r.cx);
    console_write(console_functions_.take_echo());  // what the keyboard's line editing showed
    if (got.wait) {
        waiting_ = true;
        return true;
    }
    if (got.error) return answer(r, got.error);
    memory().write({r.dx, r.ds}, got.bytes);
    add_work(got.bytes.size());
    return answer(r, DosResult::of(uint32_t(got.bytes.size())));
}

bool DosPc::write_file(platform::Registers& r) {
    const std::vector<uint8_t> bytes = memory().read({r.dx, r.ds}, r.cx);
    add_work(bytes.size());
    return answer(r, files_.write(r.bx, bytes));
}

bool DosPc::seek_file(platform::Registers& r) {
    const DosResult at = files_.seek(r.bx, r.al(), int32_t(uint32_t(r.cx) << 16 | r.dx));
    if (at.ok()) r.dx = uint16_t(at.value >> 16);
    return answer(r, at);
}

bool DosPc::ioctl(platform::Registers& r) {
    switch (r.al()) {
    case kIoctlGetInfo: {
        const DosResult info = files_.device_information(r.bx);
        if (info.ok()) r.dx = uint16_t(info.value);
        return answer(r, info);
    }
    case kIoctlSetInfo: return answer(r, files_.set_device_information(r.bx, r.dx));
    case kIoctlInputStatus: {
        const DosResult s = files_.input_status(r.bx);
        return answer(r, s.ok() ? DosResult::of((r.ax & 0xFF00) | s.value) : s);
    }
    case kIoctlOutputStatus: {
        const DosResult s = files_.output_status(r.bx);
        return answer(r, s.ok() ? DosResult::of((r.ax & 0xFF00) | s.value) : s);
    }
    case kIoctlRemovable:  // AX = 1: drive C: is fixed
        return answer(r, drive_is_ours(r.bl()) ? DosResult::of(1) : DosResult::fail(kDosErrorInvalidDrive));
    case kIoctlRemote:  // DX bit 12 clear: drive C: is local
        if (!drive_is_ours(r.bl())) return answer(r, kDosErrorInvalidDrive);
        r.dx = 0;
        return answer(r, 0);
    case kIoctlHandleRemote: {  // DX bit 15 clear: every file and device is local
        const DosResult info = files_.device_information(r.bx);
        if (info.ok()) r.dx = uint16_t(info.value & 0x7FFF);
        return answer(r, info.error);
    }
    case kIoctlDriveMap:  // AL = 0: drive C: has one letter, and only one drive exists
        if (!drive_is_ours(r.bl())) return answer(r, kDosErrorInvalidDrive);
        return answer(r, DosResult::of(r.ax & 0xFF00));
    default: return false;
    }
}

bool DosPc::duplicate_handle(platform::Registers& r) { return answer(r, files_.duplicate(r.bx)); }

bool DosPc::force_duplicate(platform::Registers& r) { return answer(r, files_.force_duplicate(r.bx, r.cx).error); }

bool DosPc::file_stamp(platform::Registers& r) {
    switch (r.al()) {
    case 0x00: {
        const DosResult stamp = files_.file_stamp(r.bx);
        if (!stamp.ok()) return answer(r, stamp.error);
        r.cx = uint16_t(stamp.value);
        r.dx = uint16_t(stamp.value >> 16);
        return answer(r, 0);
    }
    case 0x01: return answer(r, files_.set_file_stamp(r.bx, r.dx, r.cx).error);
    default: return answer(r, kDosErrorInvalidFunction);
    }
}

// Every write already reached the host: only the handle is checked.
bool DosPc::commit_file(platform::Registers& r) { return answer(r, files_.device_information(r.bx).error); }

}  // namespace cpt::dos
