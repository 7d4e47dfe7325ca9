// The handles of a DOS program: the table of 20 it opens files and devices
// through, the standard devices on handles 0-4, and the files behind them:
// those of drive C: (see dos_drive.h), the device names, and the driver file,
// which every path ending in CPT9000.DRV opens for reading wherever it points,
// and the program's own file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cptdrv/dos/console_input.h"
#include "cptdrv/dos/dos_clock.h"
#include "cptdrv/dos/dos_drive.h"
#include "cptdrv/dos/dos_errors.h"

namespace cpt::dos {

// The name every program that asks for the driver receives the driver file under.
inline constexpr const char* kDriverFileName = "CPT9000.DRV";
inline constexpr uint16_t kMaxHandles = 20;

// A read through a handle: its bytes, or the program must wait (CON with no key yet).
struct HandleRead {
    uint16_t error = 0;
    bool wait = false;
    std::vector<uint8_t> bytes;
};

class DosFiles {
public:
    // Throws std::runtime_error when the drive's folder cannot be opened.
    DosFiles(const std::filesystem::path& drive, std::filesystem::path driver_file, DriveLimits limits = {});
    ~DosFiles();
    DosFiles(DosFiles&&) noexcept;
    DosFiles& operator=(DosFiles&&) noexcept;

    DosDrive& drive() { return drive_; }
    // Where CON's input comes from (none: the end of input at once) and its output goes.
    void set_console_input(ConsoleInput* input) { console_input_ = input; }
    ConsoleInput* console_input() const { return console_input_; }
    void set_console_output(std::function<void(std::string_view)> out) { console_output_ = std::move(out); }
    // Handle 0 as `PROGRAM < FILE` leaves it: a file opened to read (4400h tells it from
    // the console), still read through CON's input; or CON again.
    void redirect_standard_input(bool redirected);
    void set_clock(const DosClock* clock) { clock_ = clock; }

    // The program's own file, offered for reading under the path its environment
    // gives (which need not be a DOS name), wherever it is.
    void offer_program(const std::string& dos_path, std::filesystem::path host_file);
    // Whether a name stands for the driver file.
    bool is_driver_name(const std::string& dos_name) const;
    const std::filesystem::path& driver_file() const { return driver_file_; }
    // A host descriptor of the file a DOS name stands for, opened to read (4B03h).
    OpenedFile open_for_load(const std::string& dos_name);

    DosResult open(const std::string& dos_name, uint8_t mode);                         // 3Dh
    DosResult create(const std::string& dos_name, uint8_t attributes, bool only_new);  // 3Ch, 5Bh
    DosResult close(uint16_t handle);                                                  // 3Eh
    HandleRead read(uint16_t handle, uint16_t count);                                  // 3Fh
    DosResult write(uint16_t handle, std::span<const uint8_t> bytes);                  // 40h
    DosResult seek(uint16_t handle, uint8_t origin, int32_t offset);                   // 42h
    DosResult duplicate(uint16_t handle);                                              // 45h
    DosResult force_duplicate(uint16_t handle, uint16_t onto);                         // 46h
    DosResult device_information(uint16_t handle);                                     // 4400h
    DosResult set_device_information(uint16_t handle, uint16_t info);                  // 4401h
    DosResult input_status(uint16_t handle);                                           // 4406h
    DosResult output_status(uint16_t handle);                                          // 4407h
    // 5700h: date in the high word, time in the low.
    DosResult file_stamp(uint16_t handle);
    DosResult set_file_stamp(uint16_t handle, uint16_t date, uint16_t time);  // 5701h
    uint16_t remove(const std::string& dos_name);                             // 41h
    // What DOS does as a program ends: every handle closed.
    void close_all();
    // A child program inherits every handle but those opened not to be inherited: its
    // table is a copy of its parent's, on the same open files (and file pointers). When
    // it ends, the handles it has are closed and the parent's table is back as it was.
    void begin_child();
    void end_child();

    // The job file table of the PSP as DOS keeps it: for each handle the number of
    // the open file or device behind it (handles sharing one share its number),
    // FFh for a free handle. Written as a program's PSP shows it, and taken back
    // from there: a handle whose entry the program changed leads where the entry says
    // (to another handle's file, or, freed or to an unknown number, nowhere).
    void write_job_file_table(std::span<uint8_t> table);
    void adopt_job_file_table(std::span<const uint8_t> table);

    // The last component of a DOS path, in upper case.
    static std::string base_name(const std::string& dos_name);

private:
    struct Open;
    Open* at(uint16_t handle) const;
    bool is_offered(const std::string& dos_name) const;
    DosResult place(std::shared_ptr<Open> file);
    DosResult open_device(const DosPath& path, const std::string& device);
    DosResult open_file(const std::string& dos_name, uint8_t mode);
    void stamp_on_close(Open& f);

    DosDrive drive_;
    std::filesystem::path driver_file_;
    std::string program_path_;  // upper case
    std::filesystem::path program_file_;
    std::array<std::shared_ptr<Open>, kMaxHandles> handles_;
    std::vector<std::array<std::shared_ptr<Open>, kMaxHandles>> parents_;  // the tables of the programs waiting
    ConsoleInput* console_input_ = nullptr;
    std::function<void(std::string_view)> console_output_;
    const DosClock* clock_ = nullptr;
};

}  // namespace cpt::dos
