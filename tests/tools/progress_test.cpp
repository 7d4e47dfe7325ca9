// The progress line of a long cptdraw run.
#include <gtest/gtest.h>

#include <sstream>

#include "progress.h"

namespace cpt::test {
namespace {

using cptdraw::Progress;
using namespace std::chrono_literals;

TEST(Progress, ShowsOnlyOnATerminalAfterTheQuietTimeAndClearsItsLine) {
    const Progress::Clock::time_point t0{};
    std::ostringstream log;
    {
        Progress p(log, "big.cpt", 1000, false, t0);
        p.update(500, 501, t0 + 10s);
    }
    EXPECT_EQ(log.str(), "") << "not a terminal";

    std::ostringstream tty;
    Progress p(tty, "big.cpt", 1000, true, t0);
    p.update(100, 101, t0 + 1900ms);
    EXPECT_EQ(tty.str(), "");
    p.update(250, 251, t0 + 2s);
    EXPECT_EQ(tty.str(), "\rcptdraw: big.cpt: line 251, 250 of 1000 steps (25%)\x1b[K");
    p.update(260, 261, t0 + 2100ms);  // within a quarter second of the last
    p.update(300, 301, t0 + 2250ms);
    EXPECT_EQ(tty.str().substr(tty.str().rfind('\r')), "\rcptdraw: big.cpt: line 301, 300 of 1000 steps (30%)\x1b[K");
    EXPECT_EQ(tty.str().find("260 of"), std::string::npos);
    p.finish();
    EXPECT_TRUE(tty.str().ends_with("\r\x1b[K"));
}

}  // namespace
}  // namespace cpt::test
