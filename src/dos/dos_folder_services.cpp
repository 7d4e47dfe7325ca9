// The drive, folder and find functions of int 21h, and 29h's file name parse.
#include <algorithm>
#include <cstring>

#include "cptdrv/dos/dos_functions.h"
#include "cptdrv/dos/dos_pc.h"

namespace cpt::dos {

namespace {

// The DTA's layout after a find: the search kept in its first 21 bytes, then the entry.
constexpr uint16_t kDtaDrive = 0x00, kDtaPattern = 0x01, kDtaSearchAttributes = 0x0C, kDtaEntryCount = 0x0D;
constexpr uint16_t kDtaAttributes = 0x15, kDtaTime = 0x16, kDtaDate = 0x18, kDtaSize = 0x1A, kDtaName = 0x1E;
constexpr size_t kDtaNameBytes = 13;
constexpr size_t kMaxSearches = 64;

// Free space as 36h reports it: 512-byte sectors, 64 to a cluster.
constexpr uint16_t kClusterSectors = 64;
constexpr uint32_t kClusterBytes = uint32_t(kSectorBytes) * kClusterSectors;

// 29h: the characters that end a name in an FCB, and the separators it may skip first.
bool ends_fcb_name(uint8_t c) { return c < 0x20 || std::strchr(" .\"/\\[]:|<>+=;,", c) != nullptr; }
bool fcb_separator(uint8_t c) { return c != 0 && std::strchr(":.;,=+", c) != nullptr; }

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

}  // namespace

bool DosPc::select_drive(platform::Registers& r) {
    r.set_al(kDriveNumber + 1);  // drives A: to C:; only C: can be selected
    return true;
}

bool DosPc::current_drive(platform::Registers& r) {
    r.set_al(kDriveNumber);
    return true;
}

bool DosPc::set_dta(platform::Registers& r) {
    dta_ = {r.dx, r.ds};
    return true;
}

bool DosPc::get_dta(platform::Registers& r) {
    r.bx = dta_.offset;
    r.es = dta_.segment;
    return true;
}

bool DosPc::free_space(platform::Registers& r) {
    if (!drive_is_ours(r.dl())) {
        r.ax = 0xFFFF;
        return true;
    }
    const DosDrive& d = files_.drive();
    const uint64_t free_bytes = d.limits().read_only ? 0 : d.bytes_left();
    r.ax = kClusterSectors;
    r.bx = uint16_t(std::min<uint64_t>(free_bytes / kClusterBytes, 0xFFFF));
    r.cx = kSectorBytes;
    r.dx = uint16_t(std::min<uint64_t>(std::max<uint64_t>(d.limits().max_write_bytes / kClusterBytes, r.bx), 0xFFFF));
    return true;
}

bool DosPc::make_folder(platform::Registers& r) {
    const DosDateTime now = clock_->now();
    return answer(r, files_.drive().make_folder(files_.drive().parse(read_asciiz({r.dx, r.ds})),
                                                host_seconds(packed_date(now), packed_time(now))));
}

bool DosPc::remove_folder(platform::Registers& r) {
    return answer(r, files_.drive().remove_folder(files_.drive().parse(read_asciiz({r.dx, r.ds}))));
}

bool DosPc::change_folder(platform::Registers& r) {
    return answer(r, files_.drive().change_folder(files_.drive().parse(read_asciiz({r.dx, r.ds}))));
}

bool DosPc::current_folder(platform::Registers& r) {
    if (!drive_is_ours(r.dl())) return answer(r, kDosErrorInvalidDrive);
    std::string path = folder_text(files_.drive().current()).substr(1);  // without the leading backslash
    path.push_back('\0');
    memory().write({r.si, r.ds}, std::span(reinterpret_cast<const uint8_t*>(path.data()), path.size()));
    add_work(path.size());
    return answer(r, DosResult::of(0x0100));
}

bool DosPc::delete_file(platform::Registers& r) { return answer(r, files_.remove(read_asciiz({r.dx, r.ds}))); }

bool DosPc::rename(platform::Registers& r) {
    const std::string from = read_asciiz({r.dx, r.ds}), to = read_asciiz({r.di, r.es});
    if (files_.is_driver_name(from) || files_.is_driver_name(to)) return answer(r, kDosErrorAccessDenied);
    const DosPath a = files_.drive().parse(from), b = files_.drive().parse(to);
    if (!a.error && !device_name(a.leaf).empty()) return answer(r, kDosErrorAccessDenied);
    return answer(r, files_.drive().rename(a, b));
}

bool DosPc::file_attributes(platform::Registers& r) {
    const DosPath p = files_.drive().parse(read_asciiz({r.dx, r.ds}));
    const bool device = !p.error && !device_name(p.leaf).empty();
    switch (r.al()) {
    case 0x00: {
        const uint16_t e = device ? files_.drive().folder_error(p.folders) : 0;
        const DosResult a = e ? DosResult::fail(e) : device ? DosResult::of(0) : files_.drive().attributes(p);
        if (a.ok()) r.cx = uint16_t(a.value);
        return answer(r, a.error);
    }
    case 0x01: return answer(r, device ? kDosErrorAccessDenied : files_.drive().set_attributes(p, uint8_t(r.cx)));
    default: return answer(r, kDosErrorInvalidFunction);
    }
}

bool DosPc::find_first(platform::Registers& r) {
    std::string text = read_asciiz({r.dx, r.ds});
    // `.` or `..` last names that entry of the folder before it, which every folder but the root has.
    const size_t cut = text.find_last_of("\\/:");
    const std::string last = cut == std::string::npos ? text : text.substr(cut + 1);
    const bool dots = last == "." || last == "..";
    if (dots) text.resize(cut == std::string::npos ? 0 : cut + 1);
    const DosPath p = files_.drive().parse(text, true);
    if (p.error) return answer(r, p.error);
    if (p.leaf.empty() && (!dots || p.folders.empty())) return answer(r, kDosErrorPathNotFound);
    if (!dots && !has_wildcards(p.leaf) && !device_name(p.leaf).empty()) {
        if (const uint16_t e = files_.drive().folder_error(p.folders)) return answer(r, e);
        return answer(r, found_device(device_name(p.leaf)));
    }
    DosSearch s;
    s.folder = p.folders;
    s.pattern = entry_name(dots ? last : p.leaf);
    s.attributes = uint8_t(r.cx);
    s.dots = !p.folders.empty() && (s.attributes & kAttrFolder) ? 2 : 0;
    const bool volume_only = s.attributes == kAttrVolume;  // there is no volume label
    const uint16_t error = volume_only ? kDosErrorNoMoreFiles : next_found(s);
    if (error) return answer(r, error);
    const uint32_t key = platform::linear(dta_);
    if (searches_.size() >= kMaxSearches && !searches_.count(key)) searches_.erase(searches_.begin());
    searches_[key] = std::move(s);
    return answer(r, DosResult::of(0));
}

bool DosPc::find_next(platform::Registers& r) {
    auto it = searches_.find(platform::linear(dta_));
    if (it == searches_.end()) return answer(r, kDosErrorNoMoreFiles);
    const uint16_t error = next_found(it->second);
    if (error) searches_.erase(it);
    return answer(r, error ? error : 0);
}

// A device named without wildcards is found, as DOS 3 finds it: attribute 40h, the time now.
DosResult DosPc::found_device(const std::string& name) {
    DosSearch s;
    s.pattern = entry_name(name);
    EntryInfo e;
    e.name = name;
    e.attributes = kAttrDevice;
    e.date = packed_date(clock_->now());
    e.time = packed_time(clock_->now());
    fill_dta(s, e);
    searches_.erase(platform::linear(dta_));
    return DosResult::of(0);
}

uint16_t DosPc::next_found(DosSearch& s) {
    EntryInfo e;
    uint16_t error = kDosErrorNoMoreFiles;
    while (s.dots > 0 && error) {
        e.name = s.dots == 2 ? "." : "..";
        --s.dots;
        if (entry_matches(s.pattern, entry_name(e.name))) error = files_.drive().folder_info(s.folder, e);
    }
    if (error) {
        error = files_.drive().next_entry(s.folder, s.last, s.pattern, s.attributes, e);
        if (!error) s.last = e.name;
    }
    charge_drive();
    if (error) return error;
    fill_dta(s, e);
    return 0;
}

void DosPc::fill_dta(const DosSearch& s, const EntryInfo& e) {
    platform::Memory& m = memory();
    m.write8(dta_ + kDtaDrive, kDriveNumber + 1);
    for (size_t i = 0; i < s.pattern.size(); ++i) m.write8(dta_ + uint16_t(kDtaPattern + i), uint8_t(s.pattern[i]));
    m.write8(dta_ + kDtaSearchAttributes, s.attributes);
    m.write16(dta_ + kDtaEntryCount, uint16_t(m.read16(dta_ + kDtaEntryCount) + 1));
    m.write8(dta_ + kDtaAttributes, e.attributes);
    m.write16(dta_ + kDtaTime, e.time);
    m.write16(dta_ + kDtaDate, e.date);
    m.write16(dta_ + kDtaSize, uint16_t(e.size));
    m.write16(dta_ + uint16_t(kDtaSize + 2), uint16_t(e.size >> 16));
    for (size_t i = 0; i < kDtaNameBytes; ++i)
        m.write8(dta_ + uint16_t(kDtaName + i), i < e.name.size() ? uint8_t(e.name[i]) : 0);
    add_work(kDtaName + kDtaNameBytes);
}

bool DosPc::parse_file_name(platform::Registers& r) {
    const FcbParse parsed = parse_fcb(r.al(), {r.si, r.ds}, {r.di, r.es});
    r.si = parsed.end.offset;
    r.set_al(parsed.result);
    return true;
}

DosPc::FcbParse DosPc::parse_fcb(uint8_t flags, platform::FarPtr p, platform::FarPtr fcb) {
    platform::Memory& m = memory();
    // A segment with no end to its text ends the parse where it wraps.
    uint32_t left = 0xFFFF;
    auto at = [&] { return left ? m.read8(p) : uint8_t(0); };
    auto advance = [&] {
        p = p + 1;
        --left;
    };
    auto skip_blanks = [&] {
        while (at() == ' ' || at() == '\t') advance();
    };
    skip_blanks();
    if ((flags & 0x01) && fcb_separator(at())) {
        advance();
        skip_blanks();
    }
    bool bad_drive = false, wildcards = false;
    const uint8_t letter = upper(at());
    if (letter >= 'A' && letter <= 'Z' && m.read8(p + 1) == ':') {
        const uint8_t drive = uint8_t(letter - 'A' + 1);
        bad_drive = drive != kDriveNumber + 1;
        m.write8(fcb, drive);
        advance();
        advance();
    } else if (!(flags & 0x02)) {
        m.write8(fcb, 0);  // the default drive
    }
    // One field of the FCB: name (8) or extension (3), blank-padded.
    auto field = [&](uint16_t offset, size_t width, bool keep_if_absent) {
        std::string text;
        bool star = false;
        while (!ends_fcb_name(at()) && text.size() < 16) {
            const uint8_t c = upper(at());
            advance();
            if (star) continue;
            if (c == '*') {
                star = true;
                continue;
            }
            if (text.size() < width) text.push_back(char(c));
        }
        while (!ends_fcb_name(at())) advance();  // the rest of a long name
        if (star) text.resize(width, '?');
        if (text.empty() && keep_if_absent) {
            for (size_t i = 0; i < width; ++i) wildcards |= m.read8(fcb + uint16_t(offset + i)) == '?';
            return;
        }
        text.resize(width, ' ');
        for (size_t i = 0; i < width; ++i) m.write8(fcb + uint16_t(offset + i), uint8_t(text[i]));
        wildcards |= text.find('?') != std::string::npos;
    };
    field(1, 8, flags & 0x04);
    const bool has_extension = at() == '.';
    if (has_extension) advance();
    if (has_extension || !(flags & 0x08)) {
        field(9, 3, !has_extension && (flags & 0x08));
    } else {
        for (size_t i = 0; i < 3; ++i) wildcards |= m.read8(fcb + uint16_t(9 + i)) == '?';
    }
    add_work(0xFFFF - left + 12);
    return {uint8_t(bad_drive ? 0xFF : wildcards ? 0x01 : 0x00), p};
}

}  // namespace cpt::dos
