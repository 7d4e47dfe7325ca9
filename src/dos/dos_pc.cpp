#include "cptdrv/dos/dos_pc.h"

#include <algorithm>
#include <array>

#include "cptdrv/dos/bios_data_area.h"
#include "cptdrv/dos/dos_functions.h"

namespace cpt::dos {

namespace {

constexpr uint16_t kMaxPathBytes = 128;
constexpr uint16_t kDtaInPsp = 0x80;
// The PSP's job file table: its size, and a far pointer to the one in use.
constexpr uint16_t kPspHandleCount = 0x32, kPspHandleTable = 0x34;

// DOS's list of lists (52h), in DOS's own data below the first memory block:
// the first block's segment in the word before it, then the tables of DOS 3.
// Those of them this DOS does not keep (drive parameters, file tables, the
// current folders, buffers, devices but NUL) point nowhere: FFFF:FFFF.
constexpr platform::FarPtr kListOfListsAt{0x0010, 0x0080};
// The case map routine 38h names, a RETF: no character of the United States' code page changes.
constexpr platform::FarPtr kCaseMapAt{0x0000, 0x0080};
constexpr uint8_t kRetfOpcode = 0xCB;

// 38h's record for the United States, DOS 3's layout: dates m-d-y, "$" before the
// amount, "," and "." for thousands and decimals, "-" and ":" between date and
// time parts, 2 decimals, a 12-hour clock, the case map at 12h, "," between list items.
constexpr uint16_t kUnitedStates = 1;
constexpr uint8_t kCountryRecord[] = {0, 0,   '$', 0, 0, 0, 0, ',', 0, '.', 0,   '-',
                                      0, ':', 0,   0, 2, 0, 0, 0,   0, 0,   ',', 0};
constexpr uint16_t kCountryRecordBytes = 34, kCaseMapField = 0x12;
constexpr uint16_t kNowhereFields[] = {0x00, 0x04, 0x08, 0x0C, 0x12, 0x16, 0x1A};
constexpr uint16_t kMaxSectorBytes = 0x10, kBlockDevices = 0x20, kLastDrive = 0x21, kNulDevice = 0x22;
constexpr uint16_t kNulAttributes = 0x8004;  // a character device, NUL
constexpr char kNulName[] = "NUL     ";

// Class, suggested action and locus of an error, as 59h reports them.
struct ErrorDetail {
    uint8_t error_class, action, locus;
};
ErrorDetail detail_of(uint16_t error) {
    switch (error) {
    case kDosErrorFileNotFound:
    case kDosErrorPathNotFound:
    case kDosErrorNoMoreFiles: return {8, 3, 2};       // not found, ask the user again, block device
    case kDosErrorTooManyOpenFiles: return {1, 4, 1};  // out of resource, abort
    case kDosErrorAccessDenied:
    case kDosErrorFileExists: return {3, 3, 2};  // authorization
    case kDosErrorInvalidHandle:
    case kDosErrorInvalidFunction:
    case kDosErrorInvalidAccess:
    case kDosErrorInvalidData: return {7, 4, 1};  // application error
    case platform::kDosErrorChainDamaged:
    case platform::kDosErrorNoMemory:
    case platform::kDosErrorBadBlock: return {1, 4, 5};  // memory
    default: return {13, 4, 1};                          // unknown
    }
}

// The day of the week, 0 for Sunday, of a date of the Gregorian calendar.
uint8_t weekday(int year, int month, int day) {
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return uint8_t((year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

bool valid_date(int year, int month, int day) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day < 29 || leap;
}

}  // namespace

std::span<const DosPc::ServiceEntry> DosPc::service_entries() {
    // Every function of int 21h provided, in number order, as `cptdos --help` lists them.
    static constexpr ServiceEntry kServices[] = {
        {kTerminate, &DosPc::terminate_program, "terminate"},
        {kConsoleInputEcho, &DosPc::console_function, "console input with echo"},
        {kDisplayOutput, &DosPc::display_output, "display output"},
        {kDirectConsole, &DosPc::console_function, "direct console output and input (DL=FFh)"},
        {kDirectInput, &DosPc::console_function, "direct console input"},
        {kConsoleInput, &DosPc::console_function, "console input"},
        {kPrintString, &DosPc::memory_or_console, "print string"},
        {kBufferedInput, &DosPc::console_function, "buffered input"},
        {kInputStatus, &DosPc::console_function, "input status"},
        {kFlushAndInput, &DosPc::console_function, "flush and input"},
        {kResetDisk, &DosPc::reset_disk, "reset disk"},
        {kSelectDrive, &DosPc::select_drive, "select drive"},
        {kCurrentDrive, &DosPc::current_drive, "current drive"},
        {kSetDta, &DosPc::set_dta, "set DTA"},
        {kSetVector, &DosPc::set_vector, "set vector"},
        {kParseFileName, &DosPc::parse_file_name, "parse file name"},
        {kGetDate, &DosPc::get_date, "get date"},
        {kSetDate, &DosPc::set_date, "set date"},
        {kGetTime, &DosPc::get_time, "get time"},
        {kSetTime, &DosPc::set_time, "set time"},
        {kSetVerify, &DosPc::set_verify, "set verify"},
        {kGetDta, &DosPc::get_dta, "get DTA"},
        {kVersion, &DosPc::version, "version"},
        {kBreakState, &DosPc::break_state, "Ctrl-Break state"},
        {kGetVector, &DosPc::get_vector, "get vector"},
        {kFreeSpace, &DosPc::free_space, "free space"},
        {kSwitchChar, &DosPc::switch_char, "switch character"},
        {kCountryInfo, &DosPc::country_info, "country information (United States)"},
        {kMakeFolder, &DosPc::make_folder, "make folder"},
        {kRemoveFolder, &DosPc::remove_folder, "remove folder"},
        {kChangeFolder, &DosPc::change_folder, "change folder"},
        {kCreateFile, &DosPc::create_file, "create"},
        {kOpenFile, &DosPc::open_file, "open"},
        {kCloseFile, &DosPc::close_file, "close"},
        {kReadFile, &DosPc::read_file, "read"},
        {kWriteFile, &DosPc::write_file, "write"},
        {kDeleteFile, &DosPc::delete_file, "delete"},
        {kSeekFile, &DosPc::seek_file, "seek"},
        {kFileAttributes, &DosPc::file_attributes, "attributes"},
        {kIoctl, &DosPc::ioctl, "IOCTL 00h, 01h, 06h-0Ah, 0Eh"},
        {kDuplicateHandle, &DosPc::duplicate_handle, "duplicate handle"},
        {kForceDuplicate, &DosPc::force_duplicate, "force duplicate"},
        {kCurrentFolder, &DosPc::current_folder, "current folder"},
        {kAllocate, &DosPc::memory_or_console, "allocate"},
        {kFree, &DosPc::memory_or_console, "free"},
        {kResize, &DosPc::memory_or_console, "resize"},
        {kExec, &DosPc::exec, "load and execute a program (AL=00h), load an overlay (AL=03h)"},
        {kExit, &DosPc::exit_program, "exit"},
        {kReturnCode, &DosPc::return_code, "return code"},
        {kFindFirst, &DosPc::find_first, "find first"},
        {kFindNext, &DosPc::find_next, "find next"},
        {kSetPsp, &DosPc::set_psp, "set PSP"},
        {kGetPsp, &DosPc::get_psp, "get PSP"},
        {kListOfLists, &DosPc::list_of_lists, "list of lists"},
        {kVerifyState, &DosPc::verify_state, "verify state"},
        {kRename, &DosPc::rename, "rename"},
        {kFileStamp, &DosPc::file_stamp, "file date and time"},
        {kAllocationStrategy, &DosPc::allocation_strategy, "allocation strategy"},
        {kExtendedError, &DosPc::extended_error, "extended error"},
        {kCreateNewFile, &DosPc::create_new_file, "create new"},
        {kPspAddress, &DosPc::get_psp, "PSP address"},
        {kCommitFile, &DosPc::commit_file, "commit"},
    };
    return kServices;
}

const std::vector<DosServiceName>& DosPc::services() {
    static const std::vector<DosServiceName> names = [] {
        std::vector<DosServiceName> v;
        for (const ServiceEntry& e : service_entries()) v.push_back({e.function, e.name});
        return v;
    }();
    return names;
}

namespace {

platform::SimulatedPcConfig with_text_in_display_memory(platform::SimulatedPcConfig config) {
    config.text_in_display_memory = true;
    return config;
}

}  // namespace

DosPc::DosPc(DosFiles files, platform::SimulatedPcConfig config)
    : platform::SimulatedPc(with_text_in_display_memory(config)),
      files_(std::move(files)),
      keyboard_(memory()),
      console_functions_(keyboard_, memory()) {
    keyboard_.reset();
    // The BIOS's start: monochrome text, a blank screen.
    platform::Registers mode;
    mode.ax = 0x0007;
    platform::SimulatedPc::video_service(mode);
    bda::store_machine_fields(memory(), dos().top());
    write_list_of_lists();
    bda::store_video_fields(memory(), *this);
    set_virtual_clock(virtual_clock_);
    files_.set_console_input(&console_functions_);
    files_.set_console_output([this](std::string_view text) { console_write(std::string(text)); });
}

void DosPc::set_virtual_clock(const VirtualClock& clock) {
    virtual_clock_ = clock;
    set_clock(&virtual_clock_);
    const uint32_t ticks = virtual_clock_.start_ticks();
    memory().write16(bda::at(bda::kTickCount), uint16_t(ticks));
    memory().write16(bda::at(bda::kTickCount + 2), uint16_t(ticks >> 16));
    memory().write8(bda::at(bda::kMidnightFlag), 0);
}

void DosPc::bios_tick() {
    platform::Memory& m = memory();
    uint32_t ticks = m.read16(bda::at(bda::kTickCount)) | uint32_t(m.read16(bda::at(bda::kTickCount + 2))) << 16;
    if (++ticks >= kTicksPerDay) {
        ticks = 0;
        m.write8(bda::at(bda::kMidnightFlag), 1);
    }
    m.write16(bda::at(bda::kTickCount), uint16_t(ticks));
    m.write16(bda::at(bda::kTickCount + 2), uint16_t(ticks >> 16));
}

void DosPc::redirect_input(RedirectedInput* in) {
    redirected_ = in;
    console_functions_.redirect(in);
    files_.redirect_standard_input(in != nullptr);
    files_.set_console_input(in ? static_cast<ConsoleInput*>(in) : &console_functions_);
}

void DosPc::write_list_of_lists() {
    platform::Memory& m = memory();
    const platform::FarPtr at = kListOfListsAt;
    m.write16(at + uint16_t(-2), dos().first_mcb());
    for (const uint16_t field : kNowhereFields) {
        m.write16(at + field, 0xFFFF);
        m.write16(at + uint16_t(field + 2), 0xFFFF);
    }
    m.write16(at + kMaxSectorBytes, kSectorBytes);
    m.write8(kCaseMapAt, kRetfOpcode);
    m.write8(at + kBlockDevices, 1);
    m.write8(at + kLastDrive, kDriveNumber + 1);
    m.write16(at + kNulDevice, 0xFFFF);  // the end of the device chain
    m.write16(at + uint16_t(kNulDevice + 2), 0xFFFF);
    m.write16(at + uint16_t(kNulDevice + 4), kNulAttributes);
    for (uint16_t i = 0; i < 8; ++i) m.write8(at + uint16_t(kNulDevice + 10 + i), uint8_t(kNulName[i]));
}

bool DosPc::list_of_lists(platform::Registers& r) {
    r.es = kListOfListsAt.segment;
    r.bx = kListOfListsAt.offset;
    return true;
}

void DosPc::interrupt(uint8_t vector, platform::Registers& regs) {
    // Only the video BIOS and DOS's console output move the cursor or change the mode.
    const bool video = vector == platform::kVideoVector || vector == platform::kDosVector;
    if (video) bda::load_cursor_fields(memory(), *this);
    platform::SimulatedPc::interrupt(vector, regs);
    if (video) bda::store_video_fields(memory(), *this);
}

DosPc::Owed DosPc::take_owed() {
    // A read of CON through a handle that met Ctrl-C waits with the break owed.
    // Both taken, so that neither is left for the next call.
    const bool owed = std::exchange(break_owed_, false);
    const bool taken = console_functions_.take_break();
    const bool broke = owed || taken;
    const bool waits = std::exchange(waiting_, false);
    if (loaded_) return Owed::Exec;
    return broke ? Owed::Break : waits ? Owed::Wait : Owed::Nothing;
}

bool DosPc::console_function(platform::Registers& r) {
    std::string echo;
    const ConsoleFunctions::Result res = console_functions_.service(r, echo);
    console_write(echo);
    switch (res) {
    case ConsoleFunctions::Result::Done: return true;
    case ConsoleFunctions::Result::Waits: waiting_ = true; return true;
    case ConsoleFunctions::Result::Break: break_owed_ = true; return true;
    case ConsoleFunctions::Result::NotMine: return false;
    }
    return false;
}

namespace {

uint8_t bcd(unsigned v) { return uint8_t((v / 10 % 10) << 4 | v % 10); }

}  // namespace

bool DosPc::time_service(platform::Registers& r) {
    platform::Memory& m = memory();
    const DosDateTime t = clock_->now();
    switch (r.ah()) {
    case 0x00:
        r.cx = m.read16(bda::at(bda::kTickCount + 2));
        r.dx = m.read16(bda::at(bda::kTickCount));
        r.set_al(m.read8(bda::at(bda::kMidnightFlag)));
        m.write8(bda::at(bda::kMidnightFlag), 0);
        return true;
    case 0x01: {
        m.write16(bda::at(bda::kTickCount + 2), r.cx);
        m.write16(bda::at(bda::kTickCount), r.dx);
        m.write8(bda::at(bda::kMidnightFlag), 0);
        // DOS's time of day is the tick count's.
        const uint64_t ticks = (uint32_t(r.cx) << 16 | r.dx) % kTicksPerDay;
        const uint64_t hundredths = ticks * kTimerDivisor * 100 / kTimerHz;
        dos_clock_.set_time(uint8_t(hundredths / 360'000), uint8_t(hundredths / 6'000 % 60),
                            uint8_t(hundredths / 100 % 60), uint8_t(hundredths % 100));
        return true;
    }
    case 0x02:
        r.cx = uint16_t(bcd(t.hour) << 8 | bcd(t.minute));
        r.dx = uint16_t(bcd(t.second) << 8);
        r.carry = false;
        return true;
    case 0x04:
        r.cx = uint16_t(bcd(t.year / 100) << 8 | bcd(t.year % 100));
        r.dx = uint16_t(bcd(t.month) << 8 | bcd(t.day));
        r.carry = false;
        return true;
    default: return false;
    }
}

bool DosPc::device_service(uint8_t vector, platform::Registers& r) {
    switch (vector) {
    case kTimerVector: bios_tick(); return true;
    case kUserTickVector: return true;  // nobody hooked the tick
    case kKeyboardVector: {
        bool waits = false;
        const bool known = keyboard_.service(r, waits);
        if (waits) waiting_ = true;
        return known;
    }
    case kEquipmentVector: r.ax = memory().read16(bda::at(bda::kEquipment)); return true;
    case kMemorySizeVector: r.ax = memory().read16(bda::at(bda::kMemoryKb)); return true;
    case kTimeVector: return time_service(r);
    case kMouseVector: {
        const bool known = mouse_.service(r);
        if (known && r.ax == 0x001F) {  // disabled: ES:BX is the vector that reached it
            const platform::FarPtr reached = memory().interrupt_vector(kMouseVector);
            r.bx = reached.offset;
            r.es = reached.segment;
        }
        return known;
    }
    case kDosIdleVector: return true;    // nothing runs in the background to be given the time
    case kMultiplexVector: return true;  // nothing resident: every install check finds AL as it was
    case kBreakVector: console_functions_.note_break(); return true;  // DOS's own: the next console read answers it
    case kCtrlCVector: terminate(0, ExitKind::Break); return true;    // DOS's own: the program ends
    default: return false;
    }
}

void DosPc::set_clock(const DosClock* clock) {
    dos_clock_ = AdjustedClock(clock ? clock : &fixed_clock_);
    files_.set_clock(clock_);
}

void DosPc::start_process(uint16_t psp) {
    psp_ = process_psp_ = psp;
    dta_ = {kDtaInPsp, psp};
    sync_job_file_table(JobFileTable::PutAll);
}

// Stops at the zero byte or after kMaxPathBytes, so an unterminated name can't run on through
// memory.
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
    last_error_ = error;
}

bool DosPc::answer(platform::Registers& r, const DosResult& result) {
    charge_drive();
    if (!result.ok()) {
        fail(r, result.error);
    } else {
        r.carry = false;
        r.ax = uint16_t(result.value);
    }
    return true;
}

bool DosPc::answer(platform::Registers& r, uint16_t error) {
    charge_drive();
    if (error) {
        fail(r, error);
    } else {
        r.carry = false;
    }
    return true;
}

void DosPc::charge_drive() { add_work(files_.drive().take_work()); }

bool DosPc::dos_service(platform::Registers& r) {
    static const std::array<Service, 256> kTable = [] {
        std::array<Service, 256> t{};
        for (const ServiceEntry& e : service_entries()) t[e.function] = e.run;
        return t;
    }();
    const Service run = kTable[r.ah()];
    if (!run) return platform::SimulatedPc::dos_service(r);
    const bool handles = (r.ah() >= kCreateFile && r.ah() <= kForceDuplicate) || r.ah() == kFileStamp ||
                         r.ah() == kCreateNewFile || r.ah() == kCommitFile;
    if (!handles) return (this->*run)(r);
    sync_job_file_table(JobFileTable::Take);
    const bool done = (this->*run)(r);
    sync_job_file_table(JobFileTable::PutChanged);
    return done;
}

// The program's handles are those of its PSP's job file table, which it may change
// itself: taken from there before a handle function, and the entries the function
// changed put back after it (an entry no handle stands for stays as the program left it).
void DosPc::sync_job_file_table(JobFileTable step) {
    if (psp_ == 0 || psp_ != process_psp_) return;
    platform::Memory& m = memory();
    const platform::FarPtr at{m.read16({kPspHandleTable, psp_}), m.read16({kPspHandleTable + 2, psp_})};
    const size_t n = std::min<size_t>(m.read16({kPspHandleCount, psp_}), kMaxHandles);
    std::array<uint8_t, kMaxHandles> table{};
    if (step == JobFileTable::Take) {
        for (size_t h = 0; h < n; ++h) table[h] = m.read8(at + uint16_t(h));
        files_.adopt_job_file_table(std::span(table).first(n));
        files_.write_job_file_table(std::span(job_file_table_).first(n));
        return;
    }
    files_.write_job_file_table(std::span(table).first(n));
    for (size_t h = 0; h < n; ++h)
        if (step == JobFileTable::PutAll || table[h] != job_file_table_[h]) m.write8(at + uint16_t(h), table[h]);
}

bool DosPc::terminate_program(platform::Registers&) {
    terminate(0);
    return true;
}

bool DosPc::display_output(platform::Registers& r) {
    console_write(std::string(1, char(r.dl())));
    r.set_al(r.dl());
    return true;
}

bool DosPc::memory_or_console(platform::Registers& r) {
    const bool ok = platform::SimulatedPc::dos_service(r);
    if (r.carry) last_error_ = r.ax;
    return ok;
}

bool DosPc::reset_disk(platform::Registers&) { return true; }  // every write is already on the host

bool DosPc::set_vector(platform::Registers& r) {
    memory().write16({uint16_t(r.al() * 4), 0}, r.dx);
    memory().write16({uint16_t(r.al() * 4 + 2), 0}, r.ds);
    return true;
}

bool DosPc::get_vector(platform::Registers& r) {
    r.bx = memory().read16({uint16_t(r.al() * 4), 0});
    r.es = memory().read16({uint16_t(r.al() * 4 + 2), 0});
    return true;
}

// Options are written with "/", which 37h 01h cannot change under DOS 3.30's successors either.
bool DosPc::switch_char(platform::Registers& r) {
    switch (r.al()) {
    case 0x00:
        r.set_al(0);
        r.dx = uint16_t((r.dx & 0xFF00) | '/');
        return true;
    case 0x01: r.set_al(0); return true;
    default: r.set_al(0xFF); return true;
    }
}

bool DosPc::country_info(platform::Registers& r) {
    const uint16_t asked = r.al() == 0xFF ? r.bx : r.al();
    constexpr uint16_t kInvalidCountry = 0x02;
    if (asked != 0 && asked != kUnitedStates) return answer(r, kInvalidCountry);
    if (r.dx == 0xFFFF) return answer(r, 0);  // set: the country it already is
    platform::Memory& m = memory();
    const platform::FarPtr out{r.dx, r.ds};
    for (uint16_t i = 0; i < kCountryRecordBytes; ++i)
        m.write8(out + i, i < sizeof kCountryRecord ? kCountryRecord[i] : 0);
    m.write16(out + kCaseMapField, kCaseMapAt.offset);
    m.write16(out + uint16_t(kCaseMapField + 2), kCaseMapAt.segment);
    add_work(kCountryRecordBytes);
    r.bx = kUnitedStates;
    return answer(r, 0);
}

bool DosPc::version(platform::Registers& r) {
    r.ax = uint16_t(kDosVersionMajor | (kDosVersionMinor << 8));
    r.bx = 0;
    r.cx = 0;
    return true;
}

bool DosPc::get_date(platform::Registers& r) {
    const DosDateTime now = clock_->now();
    r.cx = now.year;
    r.dx = uint16_t(now.month << 8 | now.day);
    r.set_al(weekday(now.year, now.month, now.day));
    return true;
}

// The run's own clock is set, never the host's.
bool DosPc::set_date(platform::Registers& r) {
    const bool ok = valid_date(r.cx, r.dh(), r.dl());
    if (ok) dos_clock_.set_date(r.cx, r.dh(), r.dl());
    r.set_al(ok ? 0x00 : 0xFF);
    return true;
}

bool DosPc::get_time(platform::Registers& r) {
    const DosDateTime now = clock_->now();
    r.cx = uint16_t(now.hour << 8 | now.minute);
    r.dx = uint16_t(now.second << 8 | now.hundredths);
    return true;
}

bool DosPc::set_time(platform::Registers& r) {
    const bool ok = (r.cx >> 8) < 24 && (r.cx & 0xFF) < 60 && (r.dx >> 8) < 60 && (r.dx & 0xFF) < 100;
    if (ok) {
        const uint8_t hour = uint8_t(r.cx >> 8), minute = uint8_t(r.cx);
        dos_clock_.set_time(hour, minute, r.dh(), r.dl());
        // DOS keeps the time of day in the BIOS's tick count: 1Ah 00h follows.
        const uint64_t hundredths = ((uint64_t(hour) * 60 + minute) * 60 + r.dh()) * 100 + r.dl();
        const uint32_t ticks = uint32_t(hundredths * kTimerHz / (uint64_t(kTimerDivisor) * 100));
        memory().write16(bda::at(bda::kTickCount), uint16_t(ticks));
        memory().write16(bda::at(bda::kTickCount + 2), uint16_t(ticks >> 16));
        memory().write8(bda::at(bda::kMidnightFlag), 0);
    }
    r.set_al(ok ? 0x00 : 0xFF);
    return true;
}

bool DosPc::set_verify(platform::Registers& r) {
    verify_ = r.al() != 0;
    return true;
}

bool DosPc::verify_state(platform::Registers& r) {
    r.set_al(verify_ ? 1 : 0);
    return true;
}

bool DosPc::break_state(platform::Registers& r) {
    switch (r.al()) {
    case 0x00: r.dx = uint16_t((r.dx & 0xFF00) | (break_check_ ? 1 : 0)); break;
    case 0x01: break_check_ = r.dl() != 0; break;
    case 0x02: {  // set, and give the old state
        const bool old = break_check_;
        break_check_ = r.dl() != 0;
        r.dx = uint16_t((r.dx & 0xFF00) | (old ? 1 : 0));
        break;
    }
    case 0x05: r.dx = uint16_t((r.dx & 0xFF00) | (kDriveNumber + 1)); break;  // booted from C:
    default: r.set_al(0xFF); break;
    }
    return true;
}

bool DosPc::set_psp(platform::Registers& r) {
    psp_ = r.bx;
    return true;
}

bool DosPc::get_psp(platform::Registers& r) {
    r.bx = psp_;
    return true;
}

bool DosPc::allocation_strategy(platform::Registers& r) {
    switch (r.al()) {
    case 0x00: return answer(r, DosResult::of(uint16_t(dos().fit())));
    case 0x01:
        if (r.bx > uint16_t(platform::DosFit::Last)) return answer(r, kDosErrorInvalidFunction);
        dos().set_fit(platform::DosFit(r.bx));
        return answer(r, 0);
    case 0x02: return answer(r, DosResult::of(0));  // no upper memory to link
    case 0x03: return answer(r, r.bx == 0 ? 0 : kDosErrorInvalidFunction);
    default: return answer(r, kDosErrorInvalidFunction);
    }
}

bool DosPc::extended_error(platform::Registers& r) {
    const ErrorDetail d = detail_of(last_error_);
    r.ax = last_error_;
    r.bx = uint16_t(d.error_class << 8 | d.action);
    r.cx = uint16_t((r.cx & 0x00FF) | (d.locus << 8));
    return true;
}

// Past the adapter's switch, an 8086-class BIOS provides no int 15h function
// and says so, as programs that probe for one expect: carry set, AH = 86h.
bool DosPc::system_service(platform::Registers& r) {
    constexpr uint8_t kNotSupported = 0x86;
    if (platform::SimulatedPc::system_service(r)) return true;
    r.carry = true;
    r.set_ah(kNotSupported);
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
