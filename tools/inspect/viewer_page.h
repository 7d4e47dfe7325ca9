// The step-through viewer: one self-contained HTML page (its script and the
// run inside it, nothing fetched) showing a run call by call. The page is
// written as the run goes: the run travels in chunks of steps, each packed
// into the page once it is handed over, so that the writer holds one chunk
// and the packer's window, whatever the length of the run.
#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "pixel_watch.h"
#include "run_record.h"

namespace cpt::inspect {

class ViewerPage {
public:
    // Writes the page up to its run, and the run's start: the display and
    // the drawing state before the first step. title: what was run.
    ViewerPage(std::ostream& out, const std::string& title, std::span<const uint8_t> display,
               const script::StateFields& state);
    ~ViewerPage();
    ViewerPage(const ViewerPage&) = delete;
    ViewerPage& operator=(const ViewerPage&) = delete;

    // Packs the steps `chunk` holds, with a label for each, into the page.
    void add(const RunRecord& chunk, std::span<const CallLabel> labels);
    // Writes the rest of the page. Nothing may be added after.
    void finish();

private:
    class Packer;
    std::ostream& out_;
    std::unique_ptr<Packer> packer_;
    std::string tail_;  // the page after its run
};

// A whole run at once: labels, one for each of its steps.
void write_viewer_page(std::ostream& out, const RunRecord& run, std::span<const CallLabel> labels,
                       const std::string& title);

}  // namespace cpt::inspect
