#include "page_recorder.h"

#include "picture.h"

namespace cpt::inspect {

namespace {

// A chunk is passed on once it holds this much: large enough that gzip
// sees long runs, small enough to be no weight.
constexpr size_t kChunkBytes = size_t(4) << 20;
// The most one step adds to the lists beside its texts: every byte of the
// display changed, every state field changed, and its two starts.
constexpr size_t kMostStepBytes =
    tools::kPictureBytes * (sizeof(uint16_t) + sizeof(uint8_t)) + script::kStateFieldCount * 5 + 16;
constexpr size_t kLabelOverhead = 16;

}  // namespace

PageRecorder::PageRecorder(std::ostream& out, const std::string& title, std::span<const uint8_t> display,
                           const driver::Driver& d, uint64_t max_run_bytes)
    : page_(out, title, display, script::state_fields(d)), record_(display, d), max_run_bytes_(max_run_bytes) {}

bool PageRecorder::room(size_t texts) const {
    const uint64_t now = run_bytes_ + record_.held_bytes() + held_labels_;
    return now + kMostStepBytes + texts + kLabelOverhead <= max_run_bytes_;
}

void PageRecorder::add(std::string_view printed, CallLabel label, std::span<const uint8_t> display,
                       const driver::Driver& d, std::optional<ScreenBox> box) {
    record_.add(printed, display, d, box);
    held_labels_ += label.where.size() + label.call.size() + kLabelOverhead;
    labels_.push_back(std::move(label));
    ++steps_;
    if (record_.held_bytes() + held_labels_ >= kChunkBytes) pass_on();
}

void PageRecorder::pass_on() {
    page_.add(record_, labels_);
    run_bytes_ += record_.held_bytes() + held_labels_;
    record_.clear_steps();
    labels_.clear();
    held_labels_ = 0;
}

std::string PageRecorder::full_message() const {
    return "the page holds the first " + std::to_string(steps_) + " calls: the next could take its run past " +
           std::to_string(max_run_bytes_ >> 20) + " MiB, more than a browser unpacks of one page";
}

void PageRecorder::finish() {
    pass_on();
    page_.finish();
}

}  // namespace cpt::inspect
