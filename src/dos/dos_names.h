// DOS file names and paths: 8.3 names in upper case, the characters DOS refuses,
// the device names that exist in every folder, the blank-padded 11-character
// form of a directory entry, and the wildcard match of find-first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cpt::dos {

// The drive's letter and number (0 is A:): the one drive there is.
inline constexpr char kDriveLetter = 'C';
inline constexpr uint8_t kDriveNumber = 2;
inline constexpr uint16_t kSectorBytes = 512;  // the drive's sector, as 36h and 52h tell it
// A drive number as the DL or BL of a DOS function gives it (0 the default,
// 1 A:): whether it names drive C:.
inline constexpr bool drive_is_ours(uint8_t drive) { return drive == 0 || drive == kDriveNumber + 1; }
// A current folder, as 47h gives it, fits 64 bytes with its NUL.
inline constexpr size_t kMaxFolderPathBytes = 63;

using EntryName = std::array<char, 11>;  // "NAME    EXT"

// The name DOS keeps for one path component: upper case, cut to 8.3 as DOS cuts it.
// Empty when the component holds a character DOS refuses (wildcards are refused
// unless `wildcards`; a `*` becomes `?`s to the end of its part).
std::optional<std::string> dos_name(std::string_view component, bool wildcards = false);
bool has_wildcards(std::string_view name);

EntryName entry_name(std::string_view name);      // "A.B" -> "A       B  "
std::string from_entry_name(const EntryName& e);  // and back
bool entry_matches(const EntryName& pattern, const EntryName& name);

// CON, NUL, AUX, PRN, COM1-4 and LPT1-3, with or without an extension: the
// device's name, or empty.
std::string device_name(std::string_view name);

// A path of the drive, resolved against the current folder: the folders from
// the root and the last component (empty when the path ends at a folder).
struct DosPath {
    uint16_t error = 0;  // path not found, when the path is malformed or names another drive
    bool other_drive = false;
    std::vector<std::string> folders;
    std::string leaf;
};
DosPath parse_path(std::string_view text, const std::vector<std::string>& current, bool wildcards = false);

// "\A\B" (the root is "\").
std::string folder_text(const std::vector<std::string>& folders);

}  // namespace cpt::dos
