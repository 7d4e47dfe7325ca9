// The files a DOS program may open: those of its own folder, read only, and
// those it creates itself in one writable folder. A name is reduced to its
// last path component, so a program never reaches beyond the two folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cpt::dos {

inline constexpr uint16_t kDosErrorFileNotFound = 2;
inline constexpr uint16_t kDosErrorTooManyOpenFiles = 4;
inline constexpr uint16_t kDosErrorAccessDenied = 5;
inline constexpr uint16_t kDosErrorInvalidHandle = 6;

// The name every program that asks for the driver receives the driver file under.
inline constexpr const char* kDriverFileName = "CPT9000.DRV";

struct FileResult {
    bool ok = false;
    uint32_t value = 0;  // handle, byte count or position, when ok
    uint16_t error = 0;  // DOS error code, when refused
};

class DosFiles {
public:
    DosFiles(std::filesystem::path program_folder, std::filesystem::path driver_file,
             std::filesystem::path write_folder);

    // The host path a DOS name stands for, if such a file exists.
    std::optional<std::filesystem::path> resolve(const std::string& dos_name) const;

    FileResult open(const std::string& dos_name, uint8_t access);  // 3Dh
    FileResult create(const std::string& dos_name);                // 3Ch
    FileResult read(uint16_t handle, std::vector<uint8_t>& out, uint16_t count);  // 3Fh
    FileResult write(uint16_t handle, const std::vector<uint8_t>& bytes);         // 40h
    FileResult seek(uint16_t handle, uint8_t origin, int32_t offset);            // 42h
    FileResult close(uint16_t handle);                                          // 3Eh

    static std::string base_name(const std::string& dos_name);

private:
    static constexpr uint16_t kFirstHandle = 5;
    static constexpr uint16_t kMaxHandles = 20;

    std::filesystem::path program_folder_, driver_file_, write_folder_;
    std::map<uint16_t, std::unique_ptr<std::fstream>> open_;
};

}  // namespace cpt::dos
