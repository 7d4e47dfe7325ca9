// The simulated PC as a DOS program sees it: the services the driver uses, and
// those of a C runtime, a file dialog and an interactive program: console input
// and output, files and folders of drive C: through handles, find-first/next, the
// date and time, the PSP, memory, loading an overlay and exiting; the keyboard,
// the mouse and the virtual clock. Each int 21h function is one entry of a table
// (see dos_pc.cpp); a function that is not there stops the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cptdrv/cpu/cpu.h"
#include "cptdrv/dos/console_functions.h"
#include "cptdrv/dos/dos_clock.h"
#include "cptdrv/dos/dos_files.h"
#include "cptdrv/dos/keyboard.h"
#include "cptdrv/dos/mouse.h"
#include "cptdrv/dos/virtual_clock.h"
#include "cptdrv/platform/simulated_pc.h"

namespace cpt::dos {

inline constexpr uint8_t kDosVersionMajor = 3;
inline constexpr uint8_t kDosVersionMinor = 30;

inline constexpr uint8_t kTimerVector = 0x08;        // the timer's interrupt, 18.2 times a second
inline constexpr uint8_t kKeyboardIrqVector = 0x09;  // the keyboard's interrupt, a byte at port 60h each
inline constexpr uint8_t kEquipmentVector = 0x11;
inline constexpr uint8_t kMemorySizeVector = 0x12;
inline constexpr uint8_t kKeyboardVector = 0x16;
inline constexpr uint8_t kTimeVector = 0x1A;
inline constexpr uint8_t kBreakVector = 0x1B;      // Ctrl-Break, called by the BIOS
inline constexpr uint8_t kUserTickVector = 0x1C;   // called by int 08h at every tick
inline constexpr uint8_t kCtrlCVector = 0x23;      // Ctrl-C, called by DOS
inline constexpr uint8_t kDosIdleVector = 0x28;    // called by programs while they wait
inline constexpr uint8_t kMultiplexVector = 0x2F;  // install checks of resident programs
inline constexpr uint8_t kMouseVector = 0x33;

// An overlay just loaded by 4B03h, or a program's block by 4B00h: where, how big,
// and from which file.
struct OverlayLoad {
    uint16_t segment = 0;
    uint32_t image_bytes = 0;
    bool is_driver = false;  // the file offered as CPT9000.DRV
};

// How a program ended, as 4Dh gives it in AH.
enum class ExitKind : uint8_t { Normal = 0, Break = 1 };

// Programs run by 4B00h may run others, this many deep below the first.
inline constexpr size_t kMaxChildDepth = 8;

// A program that 4B00h started, and what its parent resumes with when it ends.
struct ChildProcess {
    uint16_t psp = 0;
    uint16_t parent = 0;
    platform::FarPtr parent_dta;
    cpu::CpuRegisters caller;  // the parent's, past its INT 21h
};

// A child 4B00h has loaded, before it starts.
struct LoadedChild {
    uint16_t psp = 0;
    uint32_t block_bytes = 0;     // its PSP and image, and the room above
    cpu::CpuRegisters registers;  // at its first instruction
};

// One function of int 21h: its number, what `cptdos --help` calls it.
struct DosServiceName {
    uint8_t function;
    const char* name;
};

// A find-first search in progress, kept by the DTA it was started on.
struct DosSearch {
    std::vector<std::string> folder;
    EntryName pattern{};
    uint8_t attributes = 0;
    int dots = 0;      // the . and .. entries still to give, in a folder below the root
    std::string last;  // the name found last
};

class DosPc : public platform::SimulatedPc {
public:
    DosPc(DosFiles files, platform::SimulatedPcConfig config = {});

    // Every service; a video or DOS service between the BIOS data area's cursor fields,
    // read as the program may have set them, and its video fields, written as the video
    // BIOS keeps them.
    void interrupt(uint8_t vector, platform::Registers& regs) override;

    DosFiles& files() { return files_; }
    void set_clock(const DosClock* clock);

    // Set by 4Ch, 00h and int 20h of the first program.
    std::optional<uint8_t> exit_code() const { return exit_code_; }
    void set_overlay_listener(std::function<void(const OverlayLoad&)> listener) { on_overlay_ = std::move(listener); }

    // The end of the running program (int 20h's, which is no DOS function of int 21h,
    // and Ctrl-C's too): its files closed. The first program's ends the run; a child's
    // memory is freed, vectors 22h-24h come back from its PSP and its parent is the
    // running program again, to resume with take_resume().
    void terminate(uint8_t code, ExitKind kind = ExitKind::Normal);
    // A child loaded by 4B00h (Owed::Exec) starts: the caller's registers past its INT
    // are kept for its return; the child's to start with.
    cpu::CpuRegisters start_child(const cpu::CpuRegisters& caller);
    // The registers a parent resumes with once its child has ended, asked once.
    std::optional<cpu::CpuRegisters> take_resume() { return std::exchange(resume_, std::nullopt); }
    // The programs running below the first, the innermost last.
    const std::vector<ChildProcess>& children() const { return children_; }
    // The program just loaded: its PSP, where its DTA starts (PSP:0080h).
    void start_process(uint16_t psp);
    uint16_t psp() const { return psp_; }

    // The devices: keyboard (int 16h) and DOS console input, mouse (int 33h),
    // timer and clock (int 08h, 1Ah; DOS 2Ah, 2Ch).
    Keyboard& keyboard() { return keyboard_; }
    Mouse& mouse() { return mouse_; }
    const Mouse& mouse() const { return mouse_; }
    ConsoleFunctions& console_functions() { return console_functions_; }
    VirtualClock& virtual_clock() { return virtual_clock_; }
    const VirtualClock& virtual_clock() const { return virtual_clock_; }
    // A new virtual clock, which DOS then reads; the BIOS tick count set to its start.
    void set_virtual_clock(const VirtualClock& clock);
    // One timer tick in the BIOS data area, as int 08h counts it.
    void bios_tick();
    // Standard input redirected: handle 0 and the console functions read it, not the keyboard.
    void redirect_input(RedirectedInput* in);
    // The run's time limit, at which a read of redirected input gives up waiting.
    void set_input_deadline(std::chrono::steady_clock::time_point t) {
        if (redirected_) redirected_->set_deadline(t);
    }

    // What the last service left owed, asked once by the Machine.
    enum class Owed : uint8_t {
        Nothing,
        Wait,   // no input yet: the program waits, and the INT is carried out again
        Break,  // Ctrl-C: int 23h, then the function again
        Exec,   // 4B00h loaded a child: start_child()
    };
    Owed take_owed();

    // 29h's parse of a file name at `text` into the FCB at `fcb`: AL's result
    // (00h, 01h wildcards, FFh a drive that is not there) and where it stopped.
    struct FcbParse {
        uint8_t result = 0;
        platform::FarPtr end;
    };
    FcbParse parse_fcb(uint8_t flags, platform::FarPtr text, platform::FarPtr fcb);

    using Service = bool (DosPc::*)(platform::Registers&);
    // Every function of int 21h provided, in number order.
    static const std::vector<DosServiceName>& services();

protected:
    bool dos_service(platform::Registers& regs) override;
    bool video_service(platform::Registers& regs) override;
    bool system_service(platform::Registers& regs) override;
    bool device_service(uint8_t vector, platform::Registers& regs) override;

private:
    struct ServiceEntry {
        uint8_t function;
        Service run;
        const char* name;
    };
    static std::span<const ServiceEntry> service_entries();

    void write_list_of_lists();
    std::string read_asciiz(platform::FarPtr p);
    // The one way a service answers: carry clear and AX = the value, or carry set
    // and AX = DOS's error code, which 59h gives back later.
    bool answer(platform::Registers& r, const DosResult& result);
    // Carry clear (AX as it is), or carry set and AX = the error.
    bool answer(platform::Registers& r, uint16_t error);
    void fail(platform::Registers& r, uint16_t error);
    // Reads the drive's work into the program's charge.
    void charge_drive();

    // Process, console and machine.
    bool terminate_program(platform::Registers& r);
    bool display_output(platform::Registers& r);
    bool memory_or_console(platform::Registers& r);  // the simulated PC's own: 09h, 48h-4Ah
    bool reset_disk(platform::Registers& r);
    bool set_vector(platform::Registers& r);
    bool get_vector(platform::Registers& r);
    bool switch_char(platform::Registers& r);
    bool country_info(platform::Registers& r);
    bool version(platform::Registers& r);
    bool get_date(platform::Registers& r);
    bool set_date(platform::Registers& r);
    bool get_time(platform::Registers& r);
    bool set_time(platform::Registers& r);
    bool set_verify(platform::Registers& r);
    bool verify_state(platform::Registers& r);
    bool break_state(platform::Registers& r);
    // 4Bh (dos_process_services.cpp).
    bool exec(platform::Registers& r);
    bool execute(platform::Registers& r);
    void end_child(uint16_t code);
    bool exit_program(platform::Registers& r);
    bool return_code(platform::Registers& r);
    bool set_psp(platform::Registers& r);
    bool get_psp(platform::Registers& r);
    bool list_of_lists(platform::Registers& r);
    bool allocation_strategy(platform::Registers& r);
    bool extended_error(platform::Registers& r);
    bool load_overlay(platform::Registers& r);
    bool console_function(platform::Registers& r);
    bool time_service(platform::Registers& r);

    // Drive and folders (dos_folder_services.cpp).
    bool select_drive(platform::Registers& r);
    bool current_drive(platform::Registers& r);
    bool set_dta(platform::Registers& r);
    bool get_dta(platform::Registers& r);
    bool parse_file_name(platform::Registers& r);
    bool free_space(platform::Registers& r);
    bool make_folder(platform::Registers& r);
    bool remove_folder(platform::Registers& r);
    bool change_folder(platform::Registers& r);
    bool current_folder(platform::Registers& r);
    bool find_first(platform::Registers& r);
    bool find_next(platform::Registers& r);
    bool rename(platform::Registers& r);
    bool file_attributes(platform::Registers& r);
    bool delete_file(platform::Registers& r);

    // Handles (dos_handle_services.cpp).
    bool create_file(platform::Registers& r);
    bool create_new_file(platform::Registers& r);
    bool open_file(platform::Registers& r);
    bool close_file(platform::Registers& r);
    bool read_file(platform::Registers& r);
    bool write_file(platform::Registers& r);
    bool seek_file(platform::Registers& r);
    bool ioctl(platform::Registers& r);
    bool duplicate_handle(platform::Registers& r);
    bool force_duplicate(platform::Registers& r);
    bool file_stamp(platform::Registers& r);
    bool commit_file(platform::Registers& r);

    enum class JobFileTable : uint8_t { Take, PutChanged, PutAll };
    void sync_job_file_table(JobFileTable step);
    uint16_t next_found(DosSearch& s);
    DosResult found_device(const std::string& name);
    void fill_dta(const DosSearch& s, const EntryInfo& e);

    DosFiles files_;
    FixedClock fixed_clock_;
    AdjustedClock dos_clock_{&fixed_clock_};  // the date and time as the program set them
    const DosClock* clock_ = &dos_clock_;
    std::optional<uint8_t> exit_code_;
    std::vector<ChildProcess> children_;
    std::optional<LoadedChild> loaded_;  // by 4B00h, until it starts
    std::optional<cpu::CpuRegisters> resume_;
    uint16_t child_code_ = 0;  // for 4Dh: AL the child's code, AH how it ended
    std::function<void(const OverlayLoad&)> on_overlay_;
    uint16_t psp_ = 0;
    uint16_t process_psp_ = 0;                           // the loaded program's, whose job file table holds its handles
    std::array<uint8_t, kMaxHandles> job_file_table_{};  // as a handle function found it
    platform::FarPtr dta_;
    bool break_check_ = false;
    bool verify_ = false;
    uint16_t last_error_ = 0;
    bool waiting_ = false;
    bool break_owed_ = false;
    VirtualClock virtual_clock_;
    Keyboard keyboard_;
    Mouse mouse_;
    ConsoleFunctions console_functions_;
    RedirectedInput* redirected_ = nullptr;
    std::map<uint32_t, DosSearch> searches_;  // by the linear address of their DTA
};

}  // namespace cpt::dos
