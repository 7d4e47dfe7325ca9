#include <numeric>

#include "cptdrv/driver/driver.h"
#include "raster_entry_fixture.h"

namespace cpt::test {
namespace {

class AreaEntries : public RasterEntryTest {
protected:
    void SetUp() override {
        RasterEntryTest::SetUp();
        // Every display byte distinct from its neighbours, so a copy from the
        // wrong place shows.
        for (size_t i = 0; i < raster::kDisplayBytes; ++i) display()[i] = uint8_t(i * 7 + (i >> 8));
    }

    std::span<uint8_t> work() { return driver::work_buffer(driver()).bytes(); }
    std::pair<size_t, size_t> work_range() {
        const size_t base = size_t(driver().work_buffer_segment) << 4;
        return {base, base + driver::kWorkBufferBytes};
    }
    void read_rows(int first, int count, platform::FarPtr report) {
        call("read_rows", {first, count, report.segment, report.offset});
    }
};

struct SaveCase {
    std::vector<int> rect;
    uint16_t width, rows;
    size_t first_byte;  // display byte of the saved top-left corner
};

TEST_F(AreaEntries, SaveCopiesWholeBytesRowAfterRow) {
    const SaveCase cases[] = {
        {{10, 5, 20, 6}, 2, 2, 451},
        {{0, 0, 719, 181}, 90, 182, 0},
        {{7, 0, 8, 0}, 2, 1, 0},
        {{719, 727, 719, 727}, 1, 1, 65519},
        {{0, 546, 719, 727}, 90, 182, 49140},
        {{100, 300, 355, 360}, 33, 61, 27012},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "save_area " << c.rect[0] << "," << c.rect[1] << "," << c.rect[2] << ","
                                        << c.rect[3]);
        const std::vector<uint8_t> before = snapshot();
        call("save_area", c.rect);
        expect_only_display_changed(before, before_display(before), {work_range()});
        const driver::SavedArea& a = driver().saved_area;
        EXPECT_EQ(a.address, (platform::FarPtr{uint16_t(c.first_byte), platform::kDisplaySegment}));
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.rows, c.rows);
        EXPECT_EQ(driver().state.area_saved, 0xFF);
        for (size_t r = 0; r < c.rows; ++r)
            for (size_t b = 0; b < c.width; ++b)
                ASSERT_EQ(work()[r * c.width + b], display()[c.first_byte + r * 90 + b])
                    << "row " << r << " byte " << b;
        // The WorkBuffer past the saved bytes is left alone.
        const size_t saved = size_t(c.width) * c.rows;
        EXPECT_TRUE(std::equal(work().begin() + saved, work().end(), before.begin() + work_range().first + saved));
    }
}

TEST_F(AreaEntries, RestoreBringsBackTheSavedBytesOnce) {
    const std::vector<uint8_t> original = display_copy();
    call("save_area", {10, 5, 20, 6});
    call("fill_rect", {0, 0, 100, 10});
    call("restore_area");
    std::vector<uint8_t> expected = original;
    for (size_t row : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u})
        for (size_t b = 0; b <= 12; ++b)
            expected[row * 90 + b] = b == 12 ? uint8_t(original[row * 90 + b] | 0xF8) : 0xFF;
    for (size_t i : {451u, 452u, 541u, 542u}) expected[i] = original[i];
    EXPECT_EQ(display_copy(), expected);
    EXPECT_EQ(driver().state.area_saved, 0);
    // A second restore changes nothing, even after more drawing.
    call("fill_rect", {8, 5, 23, 6});
    expected = display_copy();
    const std::vector<uint8_t> before = snapshot();
    call("restore_area");
    expect_only_display_changed(before, expected);
}

TEST_F(AreaEntries, RestoreWithoutSaveDoesNothing) {
    const std::vector<uint8_t> before = snapshot();
    call("restore_area");
    expect_only_display_changed(before, before_display(before));
}

TEST_F(AreaEntries, RestoreWritesBackWhatReadRowsLeftInTheBuffer) {
    const platform::FarPtr report = host.reserve(6);
    call("save_area", {0, 0, 15, 1});  // 2 bytes by 2 rows from WorkBuffer byte 0
    read_rows(400, 1, report);
    const std::vector<uint8_t> original = display_copy();
    call("restore_area");
    std::vector<uint8_t> expected = original;
    expected[0] = original[400 * 90 + 0];
    expected[1] = original[400 * 90 + 1];
    expected[90] = original[400 * 90 + 2];
    expected[91] = original[400 * 90 + 3];
    EXPECT_EQ(display_copy(), expected);
}

// Outside the limits save_area saves nothing and the previous save stays
// whole: its fields, its flag and its bytes in the WorkBuffer.
TEST_F(AreaEntries, SaveOutsideTheLimitsKeepsThePreviousSave) {
    call("save_area", {16, 3, 31, 4});
    const driver::SavedArea kept = driver().saved_area;
    const std::vector<std::vector<int>> refused = {
        {0, 0, 719, 182},                  // 90 x 183 bytes: more than the WorkBuffer
        {0, 0, 719, 727}, {20, 0, 10, 5},  // x reversed
        {5, 0, 2, 0},                      // x reversed within one byte
        {0, 9, 5, 8},                      // y reversed
        {0, 0, 720, 0},                    // off the display
        {0, 727, 7, 728}, {0xFFF8, 0, 0xFFFF, 0},
    };
    for (const std::vector<int>& r : refused) {
        SCOPED_TRACE(testing::Message() << r[0] << "," << r[1] << "," << r[2] << "," << r[3]);
        const std::vector<uint8_t> before = snapshot();
        call("save_area", r);
        expect_only_display_changed(before, before_display(before));
        EXPECT_EQ(driver().saved_area.address, kept.address);
        EXPECT_EQ(driver().saved_area.width, kept.width);
        EXPECT_EQ(driver().saved_area.rows, kept.rows);
        EXPECT_EQ(driver().state.area_saved, 0xFF);
    }
}

// Loaded but never opened: there is no WorkBuffer. save_area saves nothing,
// restore_area has nothing to restore, read_rows fills only its record.
class AreaWithoutWorkBuffer : public DriverTest {};

TEST_F(AreaWithoutWorkBuffer, NothingButTheRecordIsWritten) {
    const platform::FarPtr report = host.reserve(6, 0xEE);
    const std::vector<uint8_t> before(pc.memory().all().begin(), pc.memory().all().end());
    call("save_area", {0, 0, 15, 1});
    EXPECT_EQ(driver().state.area_saved, 0);
    call("restore_area");
    call("read_rows", {0, 1, report.segment, report.offset});
    EXPECT_EQ(pc.memory().read16(report), 0);
    EXPECT_EQ(pc.memory().read16(report + 2), 0);  // no WorkBuffer: segment 0
    EXPECT_EQ(pc.memory().read16(report + 4), 90);
    const size_t host_base = size_t(host.host_segment()) << 4;
    const std::vector<std::pair<size_t, size_t>> allowed{{host_base + 0xE000, host_base + 0x10000},
                                                         {linear(report), linear(report) + 6}};
    EXPECT_TRUE(changed_outside(before, pc.memory().all(), allowed).empty());
}

TEST_F(AreaEntries, ReadRowsFillsTheRecordAndTheBuffer) {
    const platform::FarPtr report = host.reserve(6, 0xEE);
    read_rows(0, 1, report);
    EXPECT_EQ(pc.memory().read16(report), 0);
    EXPECT_EQ(pc.memory().read16(report + 2), driver().work_buffer_segment);
    EXPECT_EQ(pc.memory().read16(report + 4), 90);
    EXPECT_TRUE(std::equal(work().begin(), work().begin() + 90, display().begin()));
}

struct ReadCase {
    const char* name;
    int first, count;
    int copied;     // display rows copied from first
    int zero_rows;  // then this many rows of zeros
};

// The buffer first holds rubbish; after the call it holds copied display rows,
// then zero rows, and past count x 90 bytes is left alone.
TEST_F(AreaEntries, ReadRowsCutsAtTheLastRowAndClamps) {
    const ReadCase cases[] = {
        {"one row", 0, 1, 1, 0},
        {"182 rows", 100, 182, 182, 0},
        {"to the last row", 546, 182, 182, 0},
        {"past the last row", 720, 16, 8, 8},
        {"last row only", 727, 5, 1, 4},
        {"count past the buffer is cut to 182", 0, 183, 182, 0},
        {"count far past the buffer", 600, 0xFFFF, 128, 54},
        {"count 0", 10, 0, 0, 0},
        {"first row past the display", 728, 3, 0, 3},
        {"first row far past", 0xFFFF, 182, 0, 182},
    };
    const platform::FarPtr report = host.reserve(6);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(work().begin(), work().end(), 0xC7);
        const std::vector<uint8_t> before = snapshot();
        read_rows(c.first, c.count, report);
        expect_only_display_changed(before, before_display(before),
                                    {work_range(), {linear(report), linear(report) + 6}});
        const size_t copied = size_t(c.copied) * 90, zeros = size_t(c.zero_rows) * 90;
        if (c.copied) {
            EXPECT_TRUE(std::equal(work().begin(), work().begin() + copied, display().begin() + c.first * 90));
        }
        EXPECT_TRUE(
            std::all_of(work().begin() + copied, work().begin() + copied + zeros, [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(std::all_of(work().begin() + copied + zeros, work().end(), [](uint8_t b) { return b == 0xC7; }));
    }
}

}  // namespace
}  // namespace cpt::test

namespace cpt::test {
namespace {

// Detaching keeps the flag; a restore then finds no WorkBuffer, writes
// nothing (the freed block least of all) and consumes the save.
TEST_F(AreaEntries, RestoreAfterDetachWritesNothing) {
    call("save_area", {0, 0, 719, 9});
    call("fill_rect", {0, 0, 719, 9});
    call("detach_display");
    EXPECT_EQ(driver().state.area_saved, 0xFF);
    const std::vector<uint8_t> before = snapshot();
    call("restore_area");
    expect_only_display_changed(before, before_display(before));
    EXPECT_EQ(driver().state.area_saved, 0);
}

}  // namespace
}  // namespace cpt::test
