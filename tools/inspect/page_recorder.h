// A run recorded for the viewer and written to its page as it goes (cptview,
// cptdos --view): the steps are kept a chunk at a time, so memory stays
// within one chunk however long the run, and the run a page holds is bounded
// by what a browser can unpack of it. A run that would pass that bound is
// told so before the step that would, and its page ends there.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pixel_watch.h"
#include "run_record.h"
#include "viewer_page.h"

namespace cpt::inspect {

class PageRecorder {
public:
    // The most run a page holds, unpacked: its base64 text stays within
    // what a browser takes as one string.
    static constexpr uint64_t kMaxRunBytes = uint64_t(256) << 20;
    // What room() allows for a step's texts: more than any but a console of
    // megabytes prints (@peek of 64 KiB prints 192 KiB).
    static constexpr size_t kTextMargin = size_t(256) << 10;

    // display and d: as they are before the first step.
    PageRecorder(std::ostream& out, const std::string& title, std::span<const uint8_t> display, const driver::Driver& d,
                 uint64_t max_run_bytes = kMaxRunBytes);

    // Whether the page has room for one more step, whatever it changes and
    // however long its texts (up to `texts` bytes).
    bool room(size_t texts = kTextMargin) const;
    // Why a run stopped where room() said no: "the page holds the first N
    // calls: ..."
    std::string full_message() const;
    // After each step, as RunRecord::add.
    void add(std::string_view printed, CallLabel label, std::span<const uint8_t> display, const driver::Driver& d,
             std::optional<ScreenBox> box = std::nullopt);
    // Writes the steps still held and the rest of the page.
    void finish();

    size_t steps() const { return steps_; }
    uint64_t max_run_bytes() const { return max_run_bytes_; }

private:
    void pass_on();

    ViewerPage page_;
    RunRecord record_;
    std::vector<CallLabel> labels_;
    uint64_t max_run_bytes_;
    uint64_t run_bytes_ = 0;  // the steps passed on
    size_t held_labels_ = 0;  // bytes of labels_
    size_t steps_ = 0;
};

}  // namespace cpt::inspect
