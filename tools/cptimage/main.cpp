// cptimage: writes the driver image CPT9000.DRV.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "frame/driver_image.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: cptimage FILE\n"
                     "Writes the CPT-9000 driver image (an MZ executable) to FILE.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::vector<uint8_t> image = cpt::frame::build_driver_image();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (!out) {
        std::fprintf(stderr, "cptimage: %s: cannot write: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
