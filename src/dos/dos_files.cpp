#include "cptdrv/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>

namespace cpt::dos {

namespace {

// Device information words (4400h): a character device, and what kind. DOS's own
// devices also have bit 15 set: CON answers 80D3h, NUL 8084h.
constexpr uint16_t kInfoDevice = 0x8080, kInfoIsDevice = 0x0080;
constexpr uint16_t kInfoConsoleIn = 0x0001, kInfoConsoleOut = 0x0002, kInfoNul = 0x0004;
constexpr uint16_t kInfoSpecial = 0x0010, kInfoRaw = 0x0020, kInfoNotEnd = 0x0040;
// For a file: its drive in the low bits, and bit 6 while it has not been written.
constexpr uint16_t kInfoNotWritten = 0x0040;

constexpr uint8_t kAccessRead = 0, kAccessWrite = 1, kAccessBoth = 2;
constexpr uint8_t kNoInherit = 0x80;  // 3Dh's mode: a child program does not get the handle
// Job file table entries: a free handle; the numbers of the standard devices.
constexpr uint8_t kFreeEntry = 0xFF, kAuxNumber = 0, kConNumber = 1, kPrnNumber = 2;
constexpr uint8_t kStatusReady = 0xFF;

ssize_t retry(ssize_t (*op)(int, void*, size_t), int fd, void* data, size_t n) {
    ssize_t got;
    do {
        got = op(fd, data, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t write_all(int fd, const uint8_t* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    return ssize_t(done);
}

}  // namespace

struct DosFiles::Open {
    std::string device;  // CON, NUL, ... or empty for a file
    HostFd fd;
    uint8_t access = kAccessRead;
    uint16_t info = 0;
    bool written = false;
    bool stamp_set = false;       // 5701h gave it its date and time
    bool outside = false;         // the driver file, which is no file of the drive
    uint8_t number = kFreeEntry;  // in the job file table; given when first written there
    bool inherited = true;        // by a child program: not when opened with 3Dh's bit 7

    static std::shared_ptr<Open> device_named(const std::string& name) {
        auto d = std::make_shared<Open>();
        d->device = name;
        d->access = kAccessBoth;
        d->info = kInfoDevice | (name == "NUL" ? kInfoNul : kInfoNotEnd);
        if (name == "CON") d->info |= kInfoConsoleIn | kInfoConsoleOut | kInfoSpecial;
        return d;
    }
    // Standard input redirected from a file: a file to the program, opened to read and
    // not yet written, whose bytes are CON's input.
    static std::shared_ptr<Open> redirected_input() {
        auto d = std::make_shared<Open>();
        d->device = "CON";
        d->access = kAccessRead;
        d->info = kInfoNotWritten | kDriveNumber;
        return d;
    }
};

DosFiles::DosFiles(const std::filesystem::path& drive, std::filesystem::path driver_file, DriveLimits limits)
    : drive_(drive, limits), driver_file_(std::move(driver_file)) {
    handles_[0] = handles_[1] = handles_[2] = Open::device_named("CON");
    handles_[3] = Open::device_named("AUX");
    handles_[4] = Open::device_named("PRN");
    handles_[3]->number = kAuxNumber;
    handles_[1]->number = kConNumber;
    handles_[4]->number = kPrnNumber;
}

void DosFiles::redirect_standard_input(bool redirected) {
    handles_[0] = redirected ? Open::redirected_input() : handles_[1];
}

void DosFiles::write_job_file_table(std::span<uint8_t> table) {
    for (size_t h = 0; h < table.size() && h < kMaxHandles; ++h) {
        Open* f = handles_[h].get();
        if (f && f->number == kFreeEntry) {
            // The lowest number no open file or device has.
            std::array<bool, 256> used{};
            for (const auto& other : handles_)
                if (other) used[other->number] = true;
            while (used[++f->number]) {
            }
        }
        table[h] = f ? f->number : kFreeEntry;
    }
}

void DosFiles::adopt_job_file_table(std::span<const uint8_t> table) {
    std::array<std::shared_ptr<Open>, 256> by_number{};
    for (const auto& f : handles_)
        if (f && f->number != kFreeEntry) by_number[f->number] = f;
    const auto before = handles_;  // keeps every file open until all handles are placed
    for (size_t h = 0; h < table.size() && h < kMaxHandles; ++h)
        if (!handles_[h] || handles_[h]->number != table[h]) handles_[h] = by_number[table[h]];
    // A file no handle leads to any more is closed, as by its last handle.
    for (const auto& f : before)
        if (f && std::none_of(handles_.begin(), handles_.end(), [&](const auto& h) { return h == f; }))
            stamp_on_close(*f);
}

DosFiles::~DosFiles() = default;
DosFiles::DosFiles(DosFiles&&) noexcept = default;
DosFiles& DosFiles::operator=(DosFiles&&) noexcept = default;

std::string DosFiles::base_name(const std::string& dos_name) {
    const size_t cut = dos_name.find_last_of("\\/:");
    std::string s = cut == std::string::npos ? dos_name : dos_name.substr(cut + 1);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void DosFiles::offer_program(const std::string& dos_path, std::filesystem::path host_file) {
    program_path_ = dos_path;
    for (char& c : program_path_)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    program_file_ = std::move(host_file);
}

bool DosFiles::is_driver_name(const std::string& dos_name) const { return base_name(dos_name) == kDriverFileName; }

DosFiles::Open* DosFiles::at(uint16_t handle) const { return handle < kMaxHandles ? handles_[handle].get() : nullptr; }

DosResult DosFiles::place(std::shared_ptr<Open> file) {
    for (uint16_t h = 0; h < kMaxHandles; ++h) {
        if (!handles_[h]) {
            handles_[h] = std::move(file);
            return DosResult::of(h);
        }
    }
    return DosResult::fail(kDosErrorTooManyOpenFiles);
}

bool DosFiles::is_offered(const std::string& dos_name) const {
    if (is_driver_name(dos_name)) return true;
    if (program_path_.empty() || dos_name.size() != program_path_.size()) return false;
    for (size_t i = 0; i < dos_name.size(); ++i) {
        const char c = dos_name[i] >= 'a' && dos_name[i] <= 'z' ? char(dos_name[i] - 'a' + 'A') : dos_name[i];
        if (c != program_path_[i]) return false;
    }
    return true;
}

OpenedFile DosFiles::open_for_load(const std::string& dos_name) {
    if (is_offered(dos_name)) {
        const std::filesystem::path& host = is_driver_name(dos_name) ? driver_file_ : program_file_;
        HostFd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct ::stat st;
        if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {kDosErrorFileNotFound, {}};
        return {0, std::move(fd)};
    }
    const DosPath p = drive_.parse(dos_name);
    if (!p.error && !device_name(p.leaf).empty()) return {kDosErrorAccessDenied, {}};
    return drive_.open(p, kAccessRead);
}

DosResult DosFiles::open(const std::string& dos_name, uint8_t mode) {
    DosResult r = open_file(dos_name, mode);
    if (r.ok() && (mode & kNoInherit)) handles_[r.value]->inherited = false;
    return r;
}

DosResult DosFiles::open_file(const std::string& dos_name, uint8_t mode) {
    const uint8_t access = mode & 7;
    if (access > kAccessBoth) return DosResult::fail(kDosErrorInvalidAccess);
    // No name (or a drive alone) names no entry of the folder: DOS finds no such file.
    if (dos_name.empty() || (dos_name.size() == 2 && dos_name[1] == ':' &&
                             std::toupper(static_cast<unsigned char>(dos_name[0])) == kDriveLetter))
        return DosResult::fail(kDosErrorFileNotFound);
    auto f = std::make_shared<Open>();
    f->access = access;
    f->info = kInfoNotWritten | kDriveNumber;
    if (is_offered(dos_name)) {
        if (access != kAccessRead) return DosResult::fail(kDosErrorAccessDenied);
        OpenedFile o = open_for_load(dos_name);
        if (o.error) return DosResult::fail(o.error);
        f->fd = std::move(o.fd);
        f->outside = true;
        return place(std::move(f));
    }
    const DosPath p = drive_.parse(dos_name);
    if (p.error) return DosResult::fail(p.error);
    if (const std::string device = device_name(p.leaf); !device.empty()) return open_device(p, device);
    if (std::none_of(handles_.begin(), handles_.end(), [](const auto& h) { return !h; }))
        return DosResult::fail(kDosErrorTooManyOpenFiles);
    OpenedFile o = drive_.open(p, access);
    if (o.error) return DosResult::fail(o.error);
    f->fd = std::move(o.fd);
    return place(std::move(f));
}

DosResult DosFiles::open_device(const DosPath& p, const std::string& device) {
    if (const uint16_t e = drive_.folder_error(p.folders)) return DosResult::fail(e);
    return place(Open::device_named(device));
}

DosResult DosFiles::create(const std::string& dos_name, uint8_t attributes, bool only_new) {
    if (is_driver_name(dos_name)) return DosResult::fail(kDosErrorAccessDenied);
    const DosPath p = drive_.parse(dos_name);
    if (p.error) return DosResult::fail(p.error);
    if (const std::string device = device_name(p.leaf); !device.empty()) return open_device(p, device);
    auto f = std::make_shared<Open>();
    f->access = kAccessBoth;
    if (std::none_of(handles_.begin(), handles_.end(), [](const auto& h) { return !h; }))
        return DosResult::fail(kDosErrorTooManyOpenFiles);
    OpenedFile o = drive_.create(p, attributes, only_new);
    if (o.error) return DosResult::fail(o.error);
    f->fd = std::move(o.fd);
    f->info = kDriveNumber;
    f->written = true;  // created or emptied: stamped when closed
    return place(std::move(f));
}

void DosFiles::stamp_on_close(Open& f) {
    if (!f.fd || !f.written || f.stamp_set) return;
    const DosDateTime now = clock_ ? clock_->now() : FixedClock().now();
    const time_t at = time_t(host_seconds(packed_date(now), packed_time(now)));
    const struct ::timespec times[2] = {{at, 0}, {at, 0}};
    ::futimens(f.fd.get(), times);
}

DosResult DosFiles::close(uint16_t handle) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    // The last handle of an open file closes it.
    if (handles_[handle].use_count() == 1) stamp_on_close(*f);
    handles_[handle].reset();
    return DosResult::of(0);
}

void DosFiles::close_all() {
    for (uint16_t h = 0; h < kMaxHandles; ++h)
        if (handles_[h]) close(h);
}

void DosFiles::begin_child() {
    parents_.push_back(handles_);
    for (std::shared_ptr<Open>& h : handles_)
        if (h && !h->inherited) h.reset();  // the parent's still
}

void DosFiles::end_child() {
    if (parents_.empty()) return;
    close_all();
    handles_ = std::move(parents_.back());
    parents_.pop_back();
}

HandleRead DosFiles::read(uint16_t handle, uint16_t count) {
    HandleRead r;
    Open* f = at(handle);
    if (!f) return {kDosErrorInvalidHandle, false, {}};
    if (f->access == kAccessWrite) return {kDosErrorAccessDenied, false, {}};
    if (f->device == "CON") {
        // No input: its end at once. A read of no bytes asks for nothing, so waits for no key.
        if (!console_input_ || count == 0) return r;
        ConsoleRead c = console_input_->read(count);
        r.wait = c.state == ConsoleRead::State::Wait;
        r.bytes = std::move(c.bytes);
        if (r.bytes.size() > count) r.bytes.resize(count);
        return r;
    }
    if (!f->device.empty()) return r;  // NUL and the ports: nothing to read
    r.bytes.resize(count);
    const ssize_t got = retry(::read, f->fd.get(), r.bytes.data(), count);
    if (got < 0) return {kDosErrorAccessDenied, false, {}};
    r.bytes.resize(size_t(got));
    return r;
}

DosResult DosFiles::write(uint16_t handle, std::span<const uint8_t> bytes) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    if (f->access == kAccessRead) return DosResult::fail(kDosErrorAccessDenied);
    if (f->device == "CON") {
        if (console_output_)
            console_output_(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return DosResult::of(uint32_t(bytes.size()));
    }
    if (!f->device.empty()) return DosResult::of(uint32_t(bytes.size()));
    struct ::stat st;
    const off_t position = ::lseek(f->fd.get(), 0, SEEK_CUR);
    if (position < 0 || ::fstat(f->fd.get(), &st) != 0) return DosResult::fail(kDosErrorAccessDenied);
    f->written = true;
    f->info &= uint16_t(~kInfoNotWritten);
    const uint64_t size = uint64_t(st.st_size);
    if (bytes.empty()) {
        // A write of nothing cuts the file, or lengthens it, to where the pointer is.
        if (uint64_t(position) > size && uint64_t(position) - size > drive_.bytes_left()) return DosResult::of(0);
        drive_.charge_write(size, uint64_t(position), 0);
        if (::ftruncate(f->fd.get(), position) != 0) return DosResult::fail(kDosErrorAccessDenied);
        return DosResult::of(0);
    }
    const uint32_t fits = drive_.charge_write(size, uint64_t(position), uint32_t(bytes.size()));
    const ssize_t done = write_all(f->fd.get(), bytes.data(), fits);
    return DosResult::of(uint32_t(std::max<ssize_t>(done, 0)));  // short when the quota ends: a full disk
}

DosResult DosFiles::seek(uint16_t handle, uint8_t origin, int32_t offset) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    if (origin > 2) return DosResult::fail(kDosErrorInvalidFunction);
    if (!f->device.empty()) return DosResult::of(0);
    // DOS's pointer is 32 bits and wraps: from the start the offset is unsigned,
    // and a move before the start succeeds, leaving the pointer far past the end
    // (a read there finds nothing, a write there does not fit).
    int64_t base = 0;
    if (origin == 1) {
        base = ::lseek(f->fd.get(), 0, SEEK_CUR);
    } else if (origin == 2) {
        struct ::stat st;
        base = ::fstat(f->fd.get(), &st) == 0 ? int64_t(st.st_size) : -1;
    }
    if (base < 0) return DosResult::fail(kDosErrorAccessDenied);
    const uint32_t target = origin == 0 ? uint32_t(offset) : uint32_t(base + offset);
    if (::lseek(f->fd.get(), off_t(target), SEEK_SET) < 0) return DosResult::fail(kDosErrorAccessDenied);
    return DosResult::of(target);
}

DosResult DosFiles::duplicate(uint16_t handle) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    return place(handles_[handle]);
}

DosResult DosFiles::force_duplicate(uint16_t handle, uint16_t onto) {
    if (!at(handle) || onto >= kMaxHandles) return DosResult::fail(kDosErrorInvalidHandle);
    if (onto == handle) return DosResult::of(onto);
    if (handles_[onto]) close(onto);
    handles_[onto] = handles_[handle];
    return DosResult::of(onto);
}

DosResult DosFiles::device_information(uint16_t handle) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    return DosResult::of(f->info);
}

DosResult DosFiles::set_device_information(uint16_t handle, uint16_t info) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    if (!(f->info & kInfoIsDevice)) return DosResult::fail(kDosErrorInvalidFunction);
    if (info >> 8) return DosResult::fail(kDosErrorInvalidData);
    f->info = uint16_t((f->info & ~kInfoRaw) | (info & kInfoRaw));
    return DosResult::of(f->info);
}

DosResult DosFiles::input_status(uint16_t handle) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    if (f->device == "CON") return DosResult::of(console_input_ && console_input_->ready() ? kStatusReady : 0);
    if (!f->device.empty()) return DosResult::of(kStatusReady);
    struct ::stat st;
    const off_t pos = ::lseek(f->fd.get(), 0, SEEK_CUR);
    if (pos < 0 || ::fstat(f->fd.get(), &st) != 0) return DosResult::fail(kDosErrorAccessDenied);
    return DosResult::of(pos < st.st_size ? kStatusReady : 0);
}

DosResult DosFiles::output_status(uint16_t handle) {
    if (!at(handle)) return DosResult::fail(kDosErrorInvalidHandle);
    return DosResult::of(kStatusReady);
}

DosResult DosFiles::file_stamp(uint16_t handle) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    if (!f->fd) return DosResult::fail(kDosErrorInvalidFunction);
    struct ::stat st;
    if (::fstat(f->fd.get(), &st) != 0) return DosResult::fail(kDosErrorAccessDenied);
    uint16_t date = 0, time = 0;
    dos_stamp(st.st_mtim.tv_sec, date, time);
    return DosResult::of(uint32_t(date) << 16 | time);
}

DosResult DosFiles::set_file_stamp(uint16_t handle, uint16_t date, uint16_t time) {
    Open* f = at(handle);
    if (!f) return DosResult::fail(kDosErrorInvalidHandle);
    if (!f->fd) return DosResult::fail(kDosErrorInvalidFunction);
    if (f->outside || drive_.limits().read_only) return DosResult::fail(kDosErrorAccessDenied);
    const time_t at = time_t(host_seconds(date, time));
    const struct ::timespec times[2] = {{at, 0}, {at, 0}};
    if (::futimens(f->fd.get(), times) != 0) return DosResult::fail(kDosErrorAccessDenied);
    f->stamp_set = true;
    return DosResult::of(0);
}

uint16_t DosFiles::remove(const std::string& dos_name) {
    if (is_driver_name(dos_name)) return kDosErrorAccessDenied;
    const DosPath p = drive_.parse(dos_name);
    if (p.error) return p.error;
    if (!device_name(p.leaf).empty()) return kDosErrorAccessDenied;
    return drive_.remove(p);
}

}  // namespace cpt::dos
