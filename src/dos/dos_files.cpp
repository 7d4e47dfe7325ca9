#include "dos/dos_files.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace cpt::dos {

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// The entry of a folder whose name matches, ignoring case as DOS does.
std::optional<std::filesystem::path> find_in(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (upper(entry.path().filename().string()) == name && entry.is_regular_file(ec)) return entry.path();
    }
    return std::nullopt;
}

}  // namespace

DosFiles::DosFiles(std::filesystem::path program_folder, std::filesystem::path driver_file,
                   std::filesystem::path write_folder)
    : program_folder_(std::move(program_folder)),
      driver_file_(std::move(driver_file)),
      write_folder_(std::move(write_folder)) {}

std::string DosFiles::base_name(const std::string& dos_name) {
    const size_t cut = dos_name.find_last_of("\\/:");
    return upper(cut == std::string::npos ? dos_name : dos_name.substr(cut + 1));
}

std::optional<std::filesystem::path> DosFiles::resolve(const std::string& dos_name) const {
    const std::string name = base_name(dos_name);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (name == kDriverFileName) return driver_file_;
    if (auto p = find_in(program_folder_, name)) return p;
    return find_in(write_folder_, name);
}

FileResult DosFiles::open(const std::string& dos_name, uint8_t access) {
    if ((access & 7) != 0) return {false, 0, kDosErrorAccessDenied};  // read access only
    const std::optional<std::filesystem::path> path = resolve(dos_name);
    if (!path) return {false, 0, kDosErrorFileNotFound};
    if (open_.size() >= kMaxHandles) return {false, 0, kDosErrorTooManyOpenFiles};
    auto f = std::make_unique<std::fstream>(*path, std::ios::in | std::ios::binary);
    if (!*f) return {false, 0, kDosErrorFileNotFound};
    uint16_t h = kFirstHandle;
    while (open_.count(h)) ++h;
    open_[h] = std::move(f);
    return {true, h, 0};
}

FileResult DosFiles::create(const std::string& dos_name) {
    const std::string name = base_name(dos_name);
    if (name.empty() || name == "." || name == ".." || name == kDriverFileName) return {false, 0, kDosErrorAccessDenied};
    if (open_.size() >= kMaxHandles) return {false, 0, kDosErrorTooManyOpenFiles};
    auto f = std::make_unique<std::fstream>(write_folder_ / name,
                                            std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*f) return {false, 0, kDosErrorAccessDenied};
    uint16_t h = kFirstHandle;
    while (open_.count(h)) ++h;
    open_[h] = std::move(f);
    return {true, h, 0};
}

FileResult DosFiles::read(uint16_t handle, std::vector<uint8_t>& out, uint16_t count) {
    out.clear();
    auto it = open_.find(handle);
    if (it == open_.end()) return {false, 0, kDosErrorInvalidHandle};
    std::fstream& f = *it->second;
    f.clear();
    out.resize(count);
    f.read(reinterpret_cast<char*>(out.data()), count);
    out.resize(size_t(f.gcount()));
    f.clear();
    return {true, uint32_t(out.size()), 0};
}

FileResult DosFiles::write(uint16_t handle, const std::vector<uint8_t>& bytes) {
    auto it = open_.find(handle);
    if (it == open_.end()) return {false, 0, kDosErrorInvalidHandle};
    std::fstream& f = *it->second;
    f.clear();
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) return {false, 0, kDosErrorAccessDenied};
    return {true, uint32_t(bytes.size()), 0};
}

FileResult DosFiles::seek(uint16_t handle, uint8_t origin, int32_t offset) {
    auto it = open_.find(handle);
    if (it == open_.end()) return {false, 0, kDosErrorInvalidHandle};
    if (origin > 2) return {false, 0, 1};
    std::fstream& f = *it->second;
    f.clear();
    const std::ios::seekdir dir = origin == 0 ? std::ios::beg : origin == 1 ? std::ios::cur : std::ios::end;
    f.seekg(offset, dir);
    f.seekp(f.tellg());
    const std::streamoff pos = f.tellg();
    if (!f || pos < 0) {
        f.clear();
        return {false, 0, 0x19};  // seek error
    }
    return {true, uint32_t(pos), 0};
}

FileResult DosFiles::close(uint16_t handle) {
    if (open_.erase(handle) == 0) return {false, 0, kDosErrorInvalidHandle};
    return {true, 0, 0};
}

}  // namespace cpt::dos
