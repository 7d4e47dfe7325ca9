#include "cptdrv/host/mz_image.h"

namespace cpt::host {

namespace {

uint16_t word(std::span<const uint8_t> f, size_t at) { return uint16_t(f[at] | (f[at + 1] << 8)); }

}  // namespace

MzImage parse_mz(std::span<const uint8_t> file) {
    if (file.size() < 0x1C) throw ImageError("too short for an MZ header (" + std::to_string(file.size()) + " bytes)");
    if (file[0] != 'M' || file[1] != 'Z') throw ImageError("no MZ signature");
    const uint32_t last_page = word(file, 2);
    const uint32_t pages = word(file, 4);
    const uint32_t relocation_count = word(file, 6);
    const uint32_t header_bytes = uint32_t(word(file, 8)) * 16;
    const uint32_t table = word(file, 24);
    if (pages == 0) throw ImageError("MZ header gives no pages");
    uint32_t total = pages * 512;
    if (last_page != 0) total = total - 512 + last_page;
    if (total > file.size())
        throw ImageError("MZ header gives " + std::to_string(total) + " bytes, file has " +
                         std::to_string(file.size()));
    if (header_bytes > total) throw ImageError("MZ header longer than the file");
    if (uint64_t(table) + uint64_t(relocation_count) * 4 > header_bytes)
        throw ImageError("relocation table runs past the header");

    MzImage mz;
    mz.image.assign(file.begin() + header_bytes, file.begin() + total);
    mz.min_extra = word(file, 10);
    mz.stack_ss = word(file, 14);
    mz.stack_sp = word(file, 16);
    mz.entry_ip = word(file, 20);
    mz.entry_cs = word(file, 22);
    for (uint32_t i = 0; i < relocation_count; ++i)
        mz.relocations.push_back({word(file, table + i * 4), word(file, table + i * 4 + 2)});
    return mz;
}

}  // namespace cpt::host
