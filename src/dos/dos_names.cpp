#include "cptdrv/dos/dos_names.h"

#include <algorithm>
#include <cstring>

namespace cpt::dos {

namespace {

constexpr size_t kBaseChars = 8;
constexpr size_t kExtensionChars = 3;

bool refused_char(unsigned char c) { return c < 0x20 || c == 0x7F || std::strchr("\"*+,/:;<=>?[\\]| ", c) != nullptr; }

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// One part (base or extension) cut to `width`; nullopt on a refused character.
std::optional<std::string> name_part(std::string_view part, size_t width, bool wildcards) {
    std::string out;
    for (unsigned char c : part) {
        if (wildcards && c == '*') {
            while (out.size() < width) out.push_back('?');
            break;
        }
        if (refused_char(c) && !(wildcards && c == '?')) return std::nullopt;
        if (out.size() < width) out.push_back(char(upper(c)));
    }
    return out;
}

}  // namespace

std::optional<std::string> dos_name(std::string_view component, bool wildcards) {
    if (component == "." || component == "..") return std::string(component);
    const size_t dot = component.find('.');
    const std::string_view base = component.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
    if (ext.find('.') != std::string_view::npos) return std::nullopt;
    const std::optional<std::string> b = name_part(base, kBaseChars, wildcards);
    const std::optional<std::string> e = name_part(ext, kExtensionChars, wildcards);
    if (!b || !e || b->empty()) return std::nullopt;
    return e->empty() ? *b : *b + "." + *e;
}

bool has_wildcards(std::string_view name) { return name.find_first_of("?*") != std::string_view::npos; }

EntryName entry_name(std::string_view name) {
    EntryName e;
    e.fill(' ');
    if (name == "." || name == "..") {
        std::copy(name.begin(), name.end(), e.begin());
        return e;
    }
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, std::min(dot, kBaseChars));
    std::copy(base.begin(), base.end(), e.begin());
    if (dot != std::string_view::npos) {
        const std::string_view ext = name.substr(dot + 1, kExtensionChars);
        std::copy(ext.begin(), ext.end(), e.begin() + kBaseChars);
    }
    return e;
}

std::string from_entry_name(const EntryName& e) {
    std::string base(e.begin(), e.begin() + kBaseChars), ext(e.begin() + kBaseChars, e.end());
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    return ext.empty() ? base : base + "." + ext;
}

bool entry_matches(const EntryName& pattern, const EntryName& name) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && upper(pattern[i]) != upper(name[i])) return false;
    return true;
}

std::string device_name(std::string_view name) {
    std::string base(name.substr(0, name.find('.')));
    for (char& c : base) c = char(upper(c));
    for (const char* d : {"CON", "NUL", "AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"})
        if (base == d) return base;
    return {};
}

DosPath parse_path(std::string_view text, const std::vector<std::string>& current, bool wildcards) {
    DosPath p;
    if (text.size() >= 2 && text[1] == ':') {
        if (upper(text[0]) != kDriveLetter) {
            p.other_drive = true;
            p.error = 3;
            return p;
        }
        text.remove_prefix(2);
    }
    std::vector<std::string> parts;
    const bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
    if (!absolute) parts = current;
    if (absolute) text.remove_prefix(1);
    std::vector<std::string_view> components;
    for (size_t start = 0;;) {
        const size_t cut = text.find_first_of("\\/", start);
        components.push_back(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string_view c = components[i];
        const bool last = i + 1 == components.size();
        if (c.empty()) {
            if (last) break;  // a trailing backslash: the path names a folder
            p.error = 3;
            return p;
        }
        if (c == ".") continue;
        if (c == "..") {
            if (!parts.empty()) parts.pop_back();  // the root is its own parent
            continue;
        }
        const std::optional<std::string> name = dos_name(c, wildcards && last);
        if (!name) {
            p.error = 3;
            return p;
        }
        if (last) {
            p.leaf = *name;
        } else {
            parts.push_back(*name);
        }
    }
    p.folders = std::move(parts);
    return p;
}

std::string folder_text(const std::vector<std::string>& folders) {
    std::string s;
    for (const std::string& f : folders) s += "\\" + f;
    return s.empty() ? "\\" : s;
}

}  // namespace cpt::dos
