#include "cptdrv/dos/dos_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace cpt::dos {

namespace {

constexpr int kWalkFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr int kFileFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

EntryKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    return EntryKind::Refused;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::vector<std::string> target_of(const DosPath& p) {
    std::vector<std::string> t = p.folders;
    if (!p.leaf.empty()) t.push_back(p.leaf);
    return t;
}

bool starts_with(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// The host time of a folder, put back as it was once an entry in it has been made,
// renamed or deleted.
class FolderTimeKept {
public:
    explicit FolderTimeKept(int fd) : fd_(fd), known_(::fstat(fd, &st_) == 0) {}
    ~FolderTimeKept() {
        if (!known_) return;
        const struct ::timespec times[2] = {{0, UTIME_OMIT}, st_.st_mtim};
        ::futimens(fd_, times);
    }
    FolderTimeKept(const FolderTimeKept&) = delete;
    FolderTimeKept& operator=(const FolderTimeKept&) = delete;

private:
    int fd_;
    struct ::stat st_ {};
    bool known_;
};

}  // namespace

HostFd& HostFd::operator=(HostFd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

HostFd::~HostFd() {
    if (fd_ >= 0) ::close(fd_);
}

struct DosDrive::Located {
    HostFd folder;
    Folder* index = nullptr;
    const Entry* entry = nullptr;  // the leaf's, when it exists
    std::string key;               // the leaf's full DOS path
};

DosDrive::DosDrive(const std::filesystem::path& root, DriveLimits limits) : limits_(limits) {
    root_ = HostFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root_) throw std::runtime_error(std::strerror(errno));
}

DosDrive::~DosDrive() = default;
DosDrive::DosDrive(DosDrive&&) noexcept = default;
DosDrive& DosDrive::operator=(DosDrive&&) noexcept = default;

DosDrive::Folder& DosDrive::index_of(const std::vector<std::string>& folders, int fd) {
    const std::string key = folder_text(folders);
    auto it = folders_.find(key);
    if (it != folders_.end()) return it->second;
    Folder& f = folders_[key];
    const int listing = ::openat(fd, ".", kWalkFlags);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return f;
    }
    while (const dirent* d = ::readdir(dir)) {
        ++work_;
        const std::string host = d->d_name;
        const std::optional<std::string> name = dos_name(host);
        // Only names that already are DOS names (in any case) are seen; device names never.
        if (!name || *name != upper(host) || *name == "." || *name == ".." || !device_name(*name).empty()) continue;
        EntryKind kind = EntryKind::Refused;
        if (d->d_type == DT_REG) {
            kind = EntryKind::File;
        } else if (d->d_type == DT_DIR) {
            kind = EntryKind::Folder;
        } else if (d->d_type == DT_UNKNOWN) {
            struct ::stat st;
            if (::fstatat(listing, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) kind = kind_of(st.st_mode);
        }
        // Two host names that differ only in case: the first in byte order is the one seen.
        auto [at, fresh] = f.entries.try_emplace(*name, Entry{host, kind});
        if (!fresh && host < at->second.host_name) at->second = Entry{host, kind};
    }
    ::closedir(dir);
    return f;
}

uint16_t DosDrive::open_folder(const std::vector<std::string>& folders, HostFd& fd, Folder*& index) {
    fd = HostFd(::fcntl(root_.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd) return kDosErrorPathNotFound;
    std::vector<std::string> walked;
    for (const std::string& name : folders) {
        Folder& here = index_of(walked, fd.get());
        ++work_;
        auto it = here.entries.find(name);
        if (it == here.entries.end() || it->second.kind != EntryKind::Folder) return kDosErrorPathNotFound;
        HostFd next(::openat(fd.get(), it->second.host_name.c_str(), kWalkFlags));
        if (!next) return kDosErrorPathNotFound;
        fd = std::move(next);
        walked.push_back(name);
    }
    index = &index_of(walked, fd.get());
    return 0;
}

uint16_t DosDrive::locate(const DosPath& path, Located& out) {
    if (path.error) return path.error;
    if (const uint16_t e = open_folder(path.folders, out.folder, out.index)) return e;
    std::vector<std::string> full = path.folders;
    full.push_back(path.leaf);
    out.key = folder_text(full);
    if (path.leaf.empty()) return 0;
    auto it = out.index->entries.find(path.leaf);
    out.entry = it == out.index->entries.end() ? nullptr : &it->second;
    return 0;
}

bool DosDrive::take_new_entry() {
    if (entries_made_ >= limits_.max_new_entries) return false;
    ++entries_made_;
    return true;
}

void DosDrive::forget_below(const std::vector<std::string>& folders) {
    const std::string key = folder_text(folders);
    for (auto it = folders_.begin(); it != folders_.end();) {
        const bool below = it->first == key || it->first.starts_with(key + "\\");
        it = below ? folders_.erase(it) : std::next(it);
    }
}

uint8_t DosDrive::attributes_of(const std::string& path, EntryKind kind, const struct ::stat& st) const {
    if (kind == EntryKind::Folder) return kAttrFolder;
    auto kept = kept_attributes_.find(path);
    uint8_t a = kept == kept_attributes_.end() ? kAttrArchive : kept->second;
    if ((st.st_mode & S_IWUSR) == 0) a |= kAttrReadOnly;
    return a;
}

OpenedFile DosDrive::open(const DosPath& path, uint8_t access) {
    Located at;
    if (const uint16_t e = locate(path, at)) return {e, {}};
    if (path.leaf.empty()) return {kDosErrorAccessDenied, {}};
    if (!at.entry) return {kDosErrorFileNotFound, {}};
    if (at.entry->kind != EntryKind::File) return {kDosErrorAccessDenied, {}};
    const bool writes = access != 0;
    if (writes && limits_.read_only) return {kDosErrorAccessDenied, {}};
    struct ::stat st;
    const char* host = at.entry->host_name.c_str();
    if (::fstatat(at.folder.get(), host, &st, AT_SYMLINK_NOFOLLOW) != 0) return {kDosErrorFileNotFound, {}};
    if (!S_ISREG(st.st_mode) || (writes && (st.st_mode & S_IWUSR) == 0)) return {kDosErrorAccessDenied, {}};
    const int mode = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    HostFd fd(::openat(at.folder.get(), host, mode | kFileFlags));
    // Checked again on the file itself: it may have been swapped since.
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {kDosErrorAccessDenied, {}};
    return {0, std::move(fd)};
}

OpenedFile DosDrive::create(const DosPath& path, uint8_t attributes, bool only_new) {
    Located at;
    if (const uint16_t e = locate(path, at)) return {e, {}};
    if (path.leaf.empty()) return {kDosErrorPathNotFound, {}};
    if (limits_.read_only || (attributes & (kAttrVolume | kAttrFolder))) return {kDosErrorAccessDenied, {}};
    const mode_t mode = (attributes & kAttrReadOnly) ? 0444 : 0644;
    if (at.entry) {
        if (only_new) return {kDosErrorFileExists, {}};
        if (at.entry->kind != EntryKind::File) return {kDosErrorAccessDenied, {}};
        struct ::stat st;
        const char* host = at.entry->host_name.c_str();
        if (::fstatat(at.folder.get(), host, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            (st.st_mode & S_IWUSR) == 0)
            return {kDosErrorAccessDenied, {}};
        HostFd fd(::openat(at.folder.get(), host, O_RDWR | kFileFlags));
        if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd.get(), 0) != 0)
            return {kDosErrorAccessDenied, {}};
        kept_attributes_[at.key] = uint8_t(kAttrArchive | (attributes & (kAttrHidden | kAttrSystem)));
        if (attributes & kAttrReadOnly) ::fchmod(fd.get(), st.st_mode & ~mode_t(0222));
        return {0, std::move(fd)};
    }
    if (!take_new_entry()) return {kDosErrorAccessDenied, {}};
    const FolderTimeKept kept(at.folder.get());
    HostFd fd(::openat(at.folder.get(), path.leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | kFileFlags, mode));
    if (!fd) return {kDosErrorAccessDenied, {}};
    at.index->entries[path.leaf] = Entry{path.leaf, EntryKind::File};
    kept_attributes_[at.key] = uint8_t(kAttrArchive | (attributes & (kAttrHidden | kAttrSystem)));
    return {0, std::move(fd)};
}

uint16_t DosDrive::remove(const DosPath& path) {
    Located at;
    if (const uint16_t e = locate(path, at)) return e;
    if (path.leaf.empty() || has_wildcards(path.leaf)) return kDosErrorFileNotFound;
    if (!at.entry) return kDosErrorFileNotFound;
    if (limits_.read_only || at.entry->kind != EntryKind::File) return kDosErrorAccessDenied;
    struct ::stat st;
    const std::string host = at.entry->host_name;
    if (::fstatat(at.folder.get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return kDosErrorFileNotFound;
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return kDosErrorAccessDenied;
    const FolderTimeKept kept(at.folder.get());
    if (::unlinkat(at.folder.get(), host.c_str(), 0) != 0) return kDosErrorAccessDenied;
    at.index->entries.erase(path.leaf);
    kept_attributes_.erase(at.key);
    return 0;
}

uint16_t DosDrive::rename(const DosPath& from, const DosPath& to) {
    if (to.other_drive) return kDosErrorNotSameDevice;
    Located src, dst;
    if (const uint16_t e = locate(from, src)) return e;
    if (from.leaf.empty() || has_wildcards(from.leaf) || !src.entry) return kDosErrorFileNotFound;
    if (const uint16_t e = locate(to, dst)) return e;
    if (to.leaf.empty() || has_wildcards(to.leaf)) return kDosErrorPathNotFound;
    if (limits_.read_only || dst.entry || src.entry->kind == EntryKind::Refused || !device_name(to.leaf).empty())
        return kDosErrorAccessDenied;
    const bool folder = src.entry->kind == EntryKind::Folder;
    // A folder keeps its place: renamed, never moved; nor is the current one renamed.
    if (folder && (from.folders != to.folders || starts_with(current_, target_of(from)))) return kDosErrorAccessDenied;
    const Entry moved = *src.entry;
    const FolderTimeKept kept_from(src.folder.get()), kept_to(dst.folder.get());
    if (::renameat2(src.folder.get(), moved.host_name.c_str(), dst.folder.get(), to.leaf.c_str(), RENAME_NOREPLACE) !=
        0)
        return kDosErrorAccessDenied;
    src.index->entries.erase(from.leaf);
    // The index pointers stay good: std::map nodes do not move.
    dst.index->entries[to.leaf] = Entry{to.leaf, moved.kind};
    // The attributes kept for it, and for what a folder holds, follow the new name.
    std::vector<std::pair<std::string, uint8_t>> renamed;
    for (auto it = kept_attributes_.begin(); it != kept_attributes_.end();) {
        if (it->first == src.key || (folder && it->first.starts_with(src.key + "\\"))) {
            renamed.emplace_back(dst.key + it->first.substr(src.key.size()), it->second);
            it = kept_attributes_.erase(it);
        } else {
            ++it;
        }
    }
    kept_attributes_.insert(renamed.begin(), renamed.end());
    if (folder) forget_below(target_of(from));
    return 0;
}

uint16_t DosDrive::make_folder(const DosPath& path, int64_t stamp) {
    Located at;
    if (const uint16_t e = locate(path, at)) return e;
    if (path.leaf.empty() || has_wildcards(path.leaf)) return kDosErrorPathNotFound;
    if (folder_text(target_of(path)).size() > kMaxFolderPathBytes) return kDosErrorPathNotFound;
    if (limits_.read_only || at.entry || !device_name(path.leaf).empty()) return kDosErrorAccessDenied;
    if (!take_new_entry()) return kDosErrorAccessDenied;
    const FolderTimeKept kept(at.folder.get());
    if (::mkdirat(at.folder.get(), path.leaf.c_str(), 0755) != 0) return kDosErrorAccessDenied;
    at.index->entries[path.leaf] = Entry{path.leaf, EntryKind::Folder};
    if (HostFd made(::openat(at.folder.get(), path.leaf.c_str(), kWalkFlags)); made) {
        const struct ::timespec times[2] = {{time_t(stamp), 0}, {time_t(stamp), 0}};
        ::futimens(made.get(), times);
    }
    return 0;
}

uint16_t DosDrive::remove_folder(const DosPath& path) {
    if (path.error) return path.error;
    const std::vector<std::string> target = target_of(path);
    if (target.empty()) return kDosErrorAccessDenied;
    if (starts_with(current_, target)) return kDosErrorRemoveCurrentFolder;
    DosPath parent;
    parent.folders.assign(target.begin(), target.end() - 1);
    parent.leaf = target.back();
    Located at;
    if (const uint16_t e = locate(parent, at)) return e;
    if (!at.entry || at.entry->kind != EntryKind::Folder) return kDosErrorPathNotFound;
    if (limits_.read_only) return kDosErrorAccessDenied;
    const std::string host = at.entry->host_name;
    const FolderTimeKept kept(at.folder.get());
    if (::unlinkat(at.folder.get(), host.c_str(), AT_REMOVEDIR) != 0) return kDosErrorAccessDenied;  // not empty
    at.index->entries.erase(parent.leaf);
    forget_below(target);
    return 0;
}

uint16_t DosDrive::change_folder(const DosPath& path) {
    if (path.error) return path.error;
    const std::vector<std::string> target = target_of(path);
    if (folder_text(target).size() > kMaxFolderPathBytes) return kDosErrorPathNotFound;
    HostFd fd;
    Folder* index = nullptr;
    if (const uint16_t e = open_folder(target, fd, index)) return e;
    current_ = target;
    return 0;
}

DosResult DosDrive::attributes(const DosPath& path) {
    Located at;
    if (const uint16_t e = locate(path, at)) return DosResult::fail(e);
    if (path.leaf.empty() || has_wildcards(path.leaf)) return DosResult::fail(kDosErrorFileNotFound);
    if (!at.entry) return DosResult::fail(kDosErrorFileNotFound);
    struct ::stat st;
    if (at.entry->kind == EntryKind::Refused ||
        ::fstatat(at.folder.get(), at.entry->host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        kind_of(st.st_mode) != at.entry->kind)
        return DosResult::fail(kDosErrorAccessDenied);
    return DosResult::of(attributes_of(at.key, at.entry->kind, st));
}

uint16_t DosDrive::set_attributes(const DosPath& path, uint8_t attributes) {
    Located at;
    if (const uint16_t e = locate(path, at)) return e;
    if (path.leaf.empty() || has_wildcards(path.leaf) || !at.entry) return kDosErrorFileNotFound;
    if (limits_.read_only || at.entry->kind != EntryKind::File || (attributes & (kAttrVolume | kAttrFolder)))
        return kDosErrorAccessDenied;
    struct ::stat st;
    HostFd fd(::openat(at.folder.get(), at.entry->host_name.c_str(), O_RDONLY | kFileFlags));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kDosErrorAccessDenied;
    const mode_t mode = (attributes & kAttrReadOnly) ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
    if (::fchmod(fd.get(), mode & 07777) != 0) return kDosErrorAccessDenied;
    kept_attributes_[at.key] = uint8_t(attributes & (kAttrHidden | kAttrSystem | kAttrArchive));
    return 0;
}

uint16_t DosDrive::next_entry(const std::vector<std::string>& folder, const std::string& after,
                              const EntryName& pattern, uint8_t search_attributes, EntryInfo& out) {
    HostFd fd;
    Folder* index = nullptr;
    if (const uint16_t e = open_folder(folder, fd, index)) return e;
    const std::string prefix = folder.empty() ? "\\" : folder_text(folder) + "\\";
    for (auto it = after.empty() ? index->entries.begin() : index->entries.upper_bound(after);
         it != index->entries.end(); ++it) {
        ++work_;
        const Entry& e = it->second;
        if (e.kind == EntryKind::Refused || !entry_matches(pattern, entry_name(it->first))) continue;
        struct ::stat st;
        if (::fstatat(fd.get(), e.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || kind_of(st.st_mode) != e.kind)
            continue;
        const uint8_t a = attributes_of(prefix + it->first, e.kind, st);
        // Hidden, system and folder entries only when asked for; the rest always.
        if (a & (kAttrHidden | kAttrSystem | kAttrFolder) & ~search_attributes) continue;
        out.name = it->first;
        out.attributes = a;
        out.size = e.kind == EntryKind::File ? uint32_t(std::min<uint64_t>(uint64_t(st.st_size), UINT32_MAX)) : 0;
        dos_stamp(st.st_mtim.tv_sec, out.date, out.time);
        return 0;
    }
    return kDosErrorNoMoreFiles;
}

uint16_t DosDrive::folder_error(const std::vector<std::string>& folders) {
    HostFd fd;
    Folder* index = nullptr;
    return open_folder(folders, fd, index);
}

uint16_t DosDrive::folder_info(const std::vector<std::string>& folder, EntryInfo& out) {
    HostFd fd;
    Folder* index = nullptr;
    if (const uint16_t e = open_folder(folder, fd, index)) return e;
    struct ::stat st;
    if (::fstat(fd.get(), &st) != 0) return kDosErrorPathNotFound;
    out.attributes = kAttrFolder;
    out.size = 0;
    dos_stamp(st.st_mtim.tv_sec, out.date, out.time);
    return 0;
}

uint32_t DosDrive::charge_write(uint64_t size, uint64_t position, uint32_t count) {
    const uint64_t end = position + count;
    if (end <= size) return count;
    const uint64_t limit = size + bytes_left();
    const uint32_t fits = position >= limit ? 0 : uint32_t(std::min<uint64_t>(count, limit - position));
    if (position + fits > size) bytes_written_ += position + fits - size;
    return fits;
}

void dos_stamp(int64_t seconds, uint16_t& date, uint16_t& time) {
    std::tm t{};
    const time_t s = time_t(seconds);
    if (!::gmtime_r(&s, &t) || t.tm_year < 80) {
        date = (1 << 5) | 1;  // 1 January 1980, DOS's first day
        time = 0;
        return;
    }
    if (t.tm_year > 207) t = std::tm{59, 59, 23, 31, 11, 207, 0, 0, 0, 0, nullptr};
    date = uint16_t(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    time = uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

int64_t host_seconds(uint16_t date, uint16_t time) {
    std::tm t{};
    t.tm_year = 80 + (date >> 9);
    t.tm_mon = ((date >> 5) & 15) - 1;
    t.tm_mday = date & 31;
    t.tm_hour = time >> 11;
    t.tm_min = (time >> 5) & 63;
    t.tm_sec = (time & 31) * 2;
    return int64_t(::timegm(&t));
}

}  // namespace cpt::dos
