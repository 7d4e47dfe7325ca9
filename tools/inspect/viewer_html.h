// The viewer page's HTML, style and script (viewer.html), with kRunDataMarker
// where the run goes and kTitleMarker where its title goes.
#pragma once

namespace cpt::inspect {

extern const char* const kViewerHtml;
inline constexpr const char* kRunDataMarker = "CPT_RUN_DATA";
inline constexpr const char* kTitleMarker = "CPT_TITLE";

}  // namespace cpt::inspect
