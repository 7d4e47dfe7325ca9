#include "cptdrv/script/recorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>

#include "cptdrv/frame/entry_table.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kSeg = 0x2000;

// Arguments laid out as a caller pushes them: the words in push order end at
// SP+4, so the first pushed lies highest.
dos::DriverCall pushed(platform::Memory& m, const char* entry, std::initializer_list<uint16_t> push_order) {
    uint16_t sp = 0x1000;
    for (uint16_t w : push_order) {
        sp = uint16_t(sp - 2);
        m.write16({sp, kSeg}, w);
    }
    return {false, *frame::slot_by_name(entry), {sp, kSeg}};
}

TEST(ScriptRecorder, LiteralsOfWhatTheProgramPassed) {
    platform::Memory m;
    const std::vector<uint8_t> cstr{'a', '"', '\\', '\n', 0x01, 'z', 0};
    m.write({0x100, kSeg}, cstr);
    const std::vector<uint8_t> pstr{3, 'x', 0, 'y', 'n', 'o'};
    m.write({0x200, kSeg}, pstr);
    // (5,6), then (1,0), (0,0): the list ends at the (0,0) pair, before the count says.
    const std::vector<uint8_t> points{5, 0, 6, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 9, 0};
    m.write({0x300, kSeg}, points);
    const std::vector<uint8_t> bitmap{0xF0, 0x0F, 0xAA, 0x55, 0x11, 0x22};
    m.write({0x400, kSeg}, bitmap);
    const std::vector<uint8_t> marker{0, 0xFF}, empty{0, 0xFE};
    m.write({0x600, kSeg}, std::vector<uint8_t>(0x8000, 'q'));  // no NUL for 32 KiB
    m.write({0x500, kSeg}, marker);
    m.write({0x510, kSeg}, empty);

    auto line = [&m](const char* entry, std::initializer_list<uint16_t> push_order) {
        return script::script_line(pushed(m, entry, push_order), m);
    };
    struct Case {
        std::string recorded, line;
    };
    const std::vector<Case> cases{
        {line("text_cstr", {1, kSeg, 0x100, uint16_t(-3), 7}), R"(text_cstr 1 "a\"\\\n\x01z" -3 7)"},
        // A string without a NUL: the 255 characters the driver reads at most.
        {line("text_cstr", {32767, kSeg, 0x600, 0, 0}), "text_cstr 32767 \"" + std::string(255, 'q') + "\" 0 0"},
        {line("text_pstr", {kSeg, 0x200, 10, 20}), R"(text_pstr "x\x00y" 10 20)"},
        // The marker of the alternate symbols keeps the byte after its length.
        {line("text_pstr_sized", {kSeg, 0x500, 0, 0, 1}), "text_pstr_sized bytes:00FF 0 0 1"},
        {line("text_pstr_sized", {kSeg, 0x510, 0, 0, 1}), R"(text_pstr_sized "" 0 0 1)"},
        {line("plot_points", {4, kSeg, 0x300}), "plot_points 4 [5,6,1,0,0,0]"},
        {line("plot_points", {uint16_t(-2), kSeg, 0x300}), "plot_points -2 [5,6]"},
        // Two rows of three bytes, no transform.
        {line("draw_bitmap", {kSeg, 0x400, 2, 3, 1, 2, 0, 0, 0}), "draw_bitmap bytes:F00FAA551122 2 3 1 2 0 0 0"},
        // Quarter turn of a 9 x 3 source: 3 rows of 2 bytes.
        {line("draw_bitmap", {kSeg, 0x400, 9, 1, 0, 0, 8, 2, 1}), "draw_bitmap bytes:F00FAA551122 9 1 0 0 8 2 1"},
        {line("open_display", {kSeg, 0x10, 4, kSeg, 0x12}), "open_display _ 4 _"},
        {line("set_clip", {0, uint16_t(-1), 719, 727}), "set_clip 0 -1 719 727"},
        {line("set_xor_mode", {}), "set_xor_mode"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.recorded, c.line);

    // The slot 48 alias is the same routine: recorded by its first slot's name.
    EXPECT_EQ(script::script_line({false, frame::kXorModeSlot, {0x1000, kSeg}}, m), "set_xor_mode");
}

// A program pays for its record: one unit of its budget a byte, so that it
// cannot write more of it than it has work to spend.
TEST(ScriptRecorder, EachByteRecordedIsChargedToTheProgram) {
    const fs::path drive = fs::temp_directory_path() / ("recorder_charge_" + std::to_string(::getpid()));
    fs::create_directories(drive);
    fs::copy_file(fs::path(CPT_DOS_PROGRAMS) / "DRAW.EXE", drive / "DRAW.EXE", fs::copy_options::overwrite_existing);
    std::ifstream in(drive / "DRAW.EXE", std::ios::binary);
    const std::vector<uint8_t> program{std::istreambuf_iterator<char>(in), {}};
    auto run = [&](bool recorded, std::string& record) {
        std::ostringstream console, out;
        dos::MachineOptions o;
        o.console = &console;
        dos::Machine machine(dos::DosFiles(drive, CPT_DRIVER_IMAGE), o);
        script::ScriptRecorder recorder(out, &machine.cpu());
        if (recorded) machine.set_listener(&recorder);
        machine.load(program, "C:\\DRAW.EXE", {"K"});
        const dos::Outcome outcome = machine.run();
        EXPECT_TRUE(outcome.exited) << outcome.message;
        record = out.str();
        return outcome.instructions;
    };
    std::string plain, record;
    const uint64_t unrecorded = run(false, plain), recorded = run(true, record);
    fs::remove_all(drive);
    ASSERT_GT(record.size(), 100u);
    EXPECT_EQ(recorded, unrecorded + record.size());
}

TEST(ScriptRecorder, LoadRecordsTheHostMarker) {
    platform::Memory m;
    m.write16({0x50 + 6, kSeg}, 0xA55B);
    const dos::DriverCall call{true, 0, pushed(m, "set_xor_mode", {kSeg, 0x50}).args};
    EXPECT_EQ(script::script_line(call, m), "@load 0xA55B");
}

}  // namespace
}  // namespace cpt::test
