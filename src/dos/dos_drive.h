// Drive C: — one host folder, and nothing outside it. Paths are walked one
// component at a time from the folder's own descriptor (openat, never following
// a symbolic link), so `..`, links and odd names cannot lead out. Only regular
// files and folders whose names are DOS names are visible; anything else of that
// name (a link, a FIFO, a socket, a device node) is there but refused. Each
// folder's entries are read once into an index by DOS name, which the drive's
// own creates, deletes and renames keep up to date. A folder's date is the one
// it was made with, as in a DOS directory entry: what is made, renamed or deleted
// in it leaves its host time as it was. What a run may add is bounded: bytes by
// which files grow, and new files and folders.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cptdrv/dos/dos_errors.h"
#include "cptdrv/dos/dos_names.h"

namespace cpt::dos {

inline constexpr uint64_t kDefaultMaxWriteBytes = uint64_t(256) << 20;
inline constexpr uint32_t kDefaultMaxNewEntries = 4096;

struct DriveLimits {
    bool read_only = false;
    uint64_t max_write_bytes = kDefaultMaxWriteBytes;  // growth of files, gaps included
    uint32_t max_new_entries = kDefaultMaxNewEntries;  // files and folders created
};

// A host file descriptor, closed when it goes.
class HostFd {
public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    HostFd(HostFd&& o) noexcept : fd_(o.release()) {}
    HostFd& operator=(HostFd&& o) noexcept;
    ~HostFd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_ = -1;
};

enum class EntryKind : uint8_t { File, Folder, Refused };

// The DOS file attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrFolder = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;
inline constexpr uint8_t kAttrDevice = 0x40;

// One entry as find-first shows it.
struct EntryInfo {
    std::string name;  // the DOS name
    uint8_t attributes = 0;
    uint16_t time = 0, date = 0;  // DOS's packed forms
    uint32_t size = 0;
};

struct OpenedFile {
    uint16_t error = 0;
    HostFd fd;
};

class DosDrive {
public:
    // Throws std::runtime_error when the folder cannot be opened.
    DosDrive(const std::filesystem::path& root, DriveLimits limits = {});
    ~DosDrive();
    DosDrive(DosDrive&&) noexcept;
    DosDrive& operator=(DosDrive&&) noexcept;

    const DriveLimits& limits() const { return limits_; }
    const std::vector<std::string>& current() const { return current_; }
    DosPath parse(std::string_view text, bool wildcards = false) const { return parse_path(text, current_, wildcards); }

    // access: 0 read, 1 write, 2 both.
    OpenedFile open(const DosPath& path, uint8_t access);
    // A new or emptied file (3Ch), or only a new one (5Bh).
    OpenedFile create(const DosPath& path, uint8_t attributes, bool only_new);
    uint16_t remove(const DosPath& path);
    uint16_t rename(const DosPath& from, const DosPath& to);
    // A folder made, with the date and time of `stamp` (host seconds: the DOS clock's now).
    uint16_t make_folder(const DosPath& path, int64_t stamp);
    uint16_t remove_folder(const DosPath& path);
    uint16_t change_folder(const DosPath& path);
    DosResult attributes(const DosPath& path);
    uint16_t set_attributes(const DosPath& path, uint8_t attributes);
    // How many of `count` bytes written at `position` into a file of `size` fit the
    // quota; charges what they add.
    uint32_t charge_write(uint64_t size, uint64_t position, uint32_t count);
    uint64_t bytes_left() const { return limits_.max_write_bytes - bytes_written_; }
    uint32_t entries_left() const { return limits_.max_new_entries - entries_made_; }

    // The next entry after `after` (by name) of a folder that matches a pattern and
    // a search attribute, as find-first and find-next step: 0, 3 or no more files.
    uint16_t next_entry(const std::vector<std::string>& folder, const std::string& after, const EntryName& pattern,
                        uint8_t search_attributes, EntryInfo& out);
    // 0 when `folders` lead to a folder, else path not found. A device is in every
    // folder there is, and only there: `IF EXIST DIR\NUL` tests a folder so.
    uint16_t folder_error(const std::vector<std::string>& folders);
    // The folder itself, as its . and .. entries show it.
    uint16_t folder_info(const std::vector<std::string>& folder, EntryInfo& out);

    // Entries read and path components walked since the last call: what the services cost.
    uint64_t take_work() { return std::exchange(work_, 0); }

private:
    struct Entry {
        std::string host_name;
        EntryKind kind = EntryKind::Refused;
    };
    struct Folder {
        std::map<std::string, Entry> entries;  // by DOS name
    };
    struct Located;

    // The folder's descriptor and index; error 3 if a component is no folder.
    uint16_t open_folder(const std::vector<std::string>& folders, HostFd& fd, Folder*& index);
    Folder& index_of(const std::vector<std::string>& folders, int fd);
    uint16_t locate(const DosPath& path, Located& out);
    bool take_new_entry();
    void forget_below(const std::vector<std::string>& folders);
    uint8_t attributes_of(const std::string& path, EntryKind kind, const struct ::stat& st) const;

    HostFd root_;
    DriveLimits limits_;
    std::vector<std::string> current_;
    std::map<std::string, Folder> folders_;  // by folder_text
    uint64_t bytes_written_ = 0;
    uint32_t entries_made_ = 0;
    uint64_t work_ = 0;
    std::map<std::string, uint8_t> kept_attributes_;  // hidden, system, archive of a path, once set
};

// DOS's packed date and time of a host modification time (as UTC), and back.
void dos_stamp(int64_t seconds, uint16_t& date, uint16_t& time);
int64_t host_seconds(uint16_t date, uint16_t time);

}  // namespace cpt::dos
