// Draws through the facade and checks it against a call of a lower layer:
// prints the library's version, the first display bytes after a script and
// after an entry called by name, and writes a PNG (argv[1]).
#include <cptdrv/cptdrv.hpp>

#include <cstdio>

#include <cptdrv/frame/entry_table.h>

int main(int argc, char** argv) {
    cptdrv::Session s;
    s.run("set_clip 0 0 719 727\nfill_rect 0 0 11 0\n");
    std::printf("%s %d %02X %02X\n", cptdrv::version().c_str(), CPTDRV_VERSION_MAJOR * 100 + CPTDRV_VERSION_MINOR,
                s.display()[0], s.display()[1]);
    s.call("fill_rect", {16, 0, 23, 0});
    std::printf("%02X %zu\n", s.display()[2], cpt::frame::kEntryTable.size());
    if (argc > 1) s.write_png(argv[1]);
    return 0;
}
