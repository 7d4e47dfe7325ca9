// SCHED, the schematic editor of examples/dos/sched, run on cptdos with input
// files: the demo against its golden picture and saved sheet, that sheet
// loaded back, the messages of its failure paths, quitting from every state,
// and a random session that ends by itself the same way twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_process.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

const std::string kSched = std::string(CPT_DOS_PROGRAMS) + "/SCHED.COM";
const std::string kGolden = std::string(CPT_SOURCE_DIR) + "/tests/golden/sched/";
const std::string kDemoEvents = std::string(CPT_SOURCE_DIR) + "/examples/dos/sched/demo.events";

// The demo's way to its view: zoomed in on the lower right of the sheet.
const std::string kDemoView = "mouse 700 520\nwait 500\nkey +\nwait 2000\n";
const std::string kQuit = "wait 500\nkey Alt+X\nwait 300\nkey y\n";

class Sched : public ToolProcessTest {
protected:
    void SetUp() override {
        ToolProcessTest::SetUp();
        fs::create_directories(drive());
        // SCHED reads the keyboard and the mouse: a cptdos without input files cannot run it.
        if (run(std::string(CPTDOS_PATH) + " --help").out.find("--input FILE") == std::string::npos) {
            GTEST_SKIP() << "this cptdos plays no input files (--input)";
        }
    }
    fs::path drive() const { return dir / "c"; }

    // SCHED.COM /K ARGS on drive c with the events, its driver calls recorded in rec.
    // The events begin after a second, once SCHED has reset the mouse and drawn its screen.
    ToolRun sched(const std::string& events, const std::string& options = "", const std::string& args = "",
                  const std::string& record = "rec") {
        write("in.events", "wait 1000\n" + events);
        return run(std::string(CPTDOS_PATH) + " --drive '" + drive().string() + "' --input '" + path("in.events") +
                   "' --record '" + path(record) + "' " + options + " '" + kSched + "' /K " + args);
    }
    std::string record(const std::string& name = "rec") const { return read_text(dir / name); }
    std::string file(const std::string& name) const { return read_text(drive() / name); }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(drive() / name, std::ios::binary) << text;
    }
};

TEST_F(Sched, DemoDrawsItsGoldenPictureAndSavesItsGoldenSheet) {
    const ToolRun r = run(std::string(CPTDOS_PATH) + " --drive '" + drive().string() + "' --input '" + kDemoEvents +
                          "' --expect '" + kGolden + "demo.pbm' --diff '" + path("diff.png") + "' '" + kSched + "' /K");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(file("DEMO.SCH"), read_text(kGolden + "demo.sch"));
    EXPECT_FALSE(fs::exists(drive() / "SCHED.$$$"));
}

TEST_F(Sched, LoadingTheDemoSheetRedrawsTheSameDisplay) {
    put("DEMO.SCH", read_text(kGolden + "demo.sch"));
    const ToolRun r =
        sched(kDemoView + "key F3\nwait 500\nkey Enter\nwait 2000\n" + kQuit, "--expect '" + kGolden + "demo.pbm'");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(record().find("\"loaded DEMO.SCH: 13 objects\""), std::string::npos);
}

TEST_F(Sched, SelectMoveTurnDeleteAndEditReachTheSavedSheet) {
    const ToolRun r = sched(
        "key r\nwait 300\nmouse 300 300\nclick left\nwait 300\nkey Enter\nwait 300\n"  // R1 at 580 510
        "mouse 300 400\nclick left\nwait 300\ntype \"2k2\"\nkey Enter\nwait 300\n"     // R2 at 580 710
        "key s\nwait 300\nmouse 300 300\nclick left\nwait 300\nkey m\nwait 300\n"      // R1 moved
        "mouse 350 300\nclick left\nwait 1000\nkey Space\nwait 1000\n"                 // by 100, turned
        "mouse 300 400\nclick left\nwait 300\nkey Del\nwait 1000\n"                    // R2 deleted
        "key a\nwait 300\nmouse 200 200\nclick left\nwait 300\ntype \"NET\"\nkey Enter\nwait 300\n"
        "key s\nwait 300\nmouse 204 198\nclick left\nwait 300\nkey v\nwait 300\n"
        "key Backspace\nkey Backspace\nkey Backspace\ntype \"VCC\"\nkey Enter\nwait 1000\n"
        "key F2\nwait 300\ntype \"EDIT\"\nkey Enter\nwait 1000\n" +
        kQuit);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("EDIT.SCH"), "SCHED 1\r\nTITLE \r\nPART RES 680 510 1 R1\r\nLABEL 380 310 VCC\r\nEND\r\n");
}

TEST_F(Sched, FailuresEndInAStatusMessageAndNothingIsLost) {
    const std::string resistor =
        "key r\nwait 300\nmouse 300 300\nclick left\nwait 500\ntype \"1k\"\nkey Enter\nwait 500\n";
    const std::string golden_sheet = read_text(kGolden + "demo.sch");
    struct Case {
        std::string name, files, events, options, args, message, saved, saved_text;
    };
    const std::vector<Case> cases = {
        {"typing past the end of a field keeps its first 20 characters", "",
         "key a\nwait 300\nmouse 300 300\nclick left\nwait 300\ntype \"ABCDEFGHIJKLMNOPQRSTUVWXY\"\nkey Enter\n"
         "wait 300\nkey F2\nwait 300\ntype \"FIELD\"\nkey Enter\nwait 1000\n",
         "", "", "(full: 20 characters)", "FIELD.SCH", "LABEL 580 510 ABCDEFGHIJKLMNOPQRST\r\n"},
        {"a click outside the sheet places nothing", "",
         "key w\nwait 300\nmouse 5 40\nclick left\nwait 300\nkey F2\nwait 300\ntype \"EMPTY\"\nkey Enter\nwait 1000\n",
         "", "", "outside the sheet: click within its border", "EMPTY.SCH", "TITLE \r\nEND\r\n"},
        {"zooming out past the deepest divisor", "", "mouse 360 360\nkey -\nwait 2000\nkey -\nwait 500\n", "", "",
         "1:4 is the farthest view: the deepest divisor", "", ""},
        {"zooming in past 1:1", "", "mouse 360 360\nkey +\nwait 2000\nkey PgUp\nwait 500\n", "", "",
         "1:1 is the closest view", "", ""},
        {"a full drive keeps the old file", "DEMO.SCH",
         resistor + "key F2\nwait 300\ntype \"DEMO\"\nkey Enter\nwait 1000\n", "--max-write-bytes 40", "",
         "drive full: DEMO.SCH not written", "DEMO.SCH", "PART CONN 760 620 0 J1 IN/GND\r\n"},
        {"a read-only drive", "", resistor + "key F2\nwait 300\ntype \"RO\"\nkey Enter\nwait 1000\n", "--read-only", "",
         "cannot create RO.SCH: access denied", "", ""},
        {"a file that is not there", "", "wait 500\n", "", "NOSUCH.SCH", "cannot open NOSUCH.SCH: file not found", "",
         ""},
        {"a damaged file keeps the sheet", "BAD.SCH",
         resistor + "key F3\nwait 500\nkey Enter\nwait 1000\nkey F2\nwait 300\ntype \"KEPT\"\nkey Enter\nwait 1000\n",
         "", "", "BAD.SCH line 3: bad number; sheet kept", "KEPT.SCH", "PART RES 580 510 0 R1 1k\r\n"},
        {"a file cut short", "CUT.SCH", "key F3\nwait 500\nkey Enter\nwait 1000\n", "", "",
         "CUT.SCH line 3: no END line (cut short); sheet kept", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(drive());
        fs::create_directories(drive());
        if (c.files == "DEMO.SCH") put("DEMO.SCH", golden_sheet);
        if (c.files == "BAD.SCH") put("BAD.SCH", "SCHED 1\r\nTITLE T\r\nWIRE 10 20 abc 40\r\nEND\r\n");
        if (c.files == "CUT.SCH") put("CUT.SCH", "SCHED 1\r\nTITLE T\r\nWIRE 10 20 30 40\r\n");
        const ToolRun r = sched(c.events + kQuit, c.options, c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(record().find(c.message), std::string::npos) << "no status message " << c.message;
        if (!c.saved.empty()) {
            EXPECT_NE(file(c.saved).find(c.saved_text), std::string::npos) << file(c.saved);
        }
        if (c.files == "DEMO.SCH") {
            EXPECT_EQ(file("DEMO.SCH"), golden_sheet);
        }
        EXPECT_FALSE(fs::exists(drive() / "SCHED.$$$"));
    }
}

TEST_F(Sched, AltXThenYQuitsFromEveryStateAndNothingElseDoes) {
    put("DEMO.SCH", read_text(kGolden + "demo.sch"));
    for (const std::string& state : {
             std::string(""),
             std::string("key F10\n"),
             std::string("mouse 300 300\nclick right\n"),
             std::string("key a\nwait 300\nmouse 300 300\nclick left\nwait 300\ntype \"AB\"\n"),
             std::string("key F1\n"),
             std::string("key F3\n"),
             std::string("key F2\n"),
             std::string("key w\nwait 300\nmouse 300 300\nclick left\nwait 300\nmouse 350 300\n"),
             std::string("key r\nwait 300\nmouse 300 300\nclick left\nwait 300\ntype \"4k7\"\n"),
             std::string(
                 "key r\nwait 300\nmouse 300 300\nclick left\nwait 300\nkey Enter\nkey s\nwait 300\nclick left\n"
                 "wait 300\nkey m\nwait 300\nmouse 400 320\n"),
             std::string("key Alt+X\nwait 300\nkey n\nwait 300\nkey Alt+X\nwait 300\nkey Esc\n"),
         }) {
        SCOPED_TRACE(state);
        const ToolRun r = sched("wait 500\n" + state + kQuit);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("stopped"), std::string::npos) << r.err;
    }
    // Without y nothing quits, Ctrl+C included: SCHED waits for the next key when the input ends.
    const ToolRun r = sched(
        "wait 500\nkey Esc\nkey q\nkey Q\nkey F10\nwait 300\nkey Esc\nkey Alt+X\nwait 300\nkey n\n"
        "key Enter\nkey Ctrl+C\nwait 500\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("input ended while the program waited for a key"), std::string::npos) << r.err;
}

// The crosshair is taken off by inverting its bars again under the driver's
// settings of that moment, so SCHED must hide it before it changes the view's
// zoom, clip window or origin. From a --record: how many crosshairs were taken
// off under settings other than those they were drawn with.
int crosshairs_taken_off_elsewhere(const std::string& record) {
    std::string zoom = "1", clip = "0 0 0 0", origin = "0 0";
    std::string saved_zoom = zoom, saved_clip = clip, saved_origin = origin, drawn_under;
    bool crosshair = false, shown = false;
    int wrong = 0;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string entry, rest;
        words >> entry;
        std::getline(words >> std::ws, rest);
        const std::string settings = zoom + "|" + clip + "|" + origin;
        if (entry == "set_zoom") zoom = rest;
        else if (entry == "set_clip") clip = rest;
        else if (entry == "set_origin") origin = rest;
        else if (entry == "save_state") saved_zoom = zoom, saved_clip = clip, saved_origin = origin;
        else if (entry == "restore_state") zoom = saved_zoom, clip = saved_clip, origin = saved_origin;
        if (entry != "place_cursor" && entry != "set_cursor_style") continue;
        if (crosshair && shown && settings != drawn_under) ++wrong;
        shown = false;
        if (entry == "set_cursor_style") crosshair = (std::stoi(rest) & 0xFF) != 0;
        else if ((std::stoi(rest) & 0xFF) != 0) shown = true, drawn_under = settings;
    }
    return wrong;
}

TEST_F(Sched, TheCrosshairLeavesNothingBehindWhenTheViewZoomsAndPans) {
    // The wire tool's crosshair near the left edge, the view zoomed and panned
    // past the sheet's left and top edges by keys, the pointer moving between.
    std::string session = "key w\nwait 300\nmouse 4 300\nwait 300\n";
    for (const char* step : {"key +", "mouse 2 120", "key Ctrl+Left", "mouse 0 400", "key -", "key Ctrl+Up",
                             "mouse 6 650", "key -", "key Ctrl+Left", "mouse 1 30", "key PgUp", "key Ctrl+Right",
                             "mouse 3 701", "key Home", "key Ctrl+Left", "mouse 5 200"})
        session += std::string(step) + "\nwait 700\n";
    const ToolRun kept = sched(session + kQuit, "--pbm '" + path("kept.pbm") + "'");
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(crosshairs_taken_off_elsewhere(record()), 0);
    EXPECT_NE(record().find("set_cursor_style 1 3000"), std::string::npos);
    // Redrawn from the sheet (the help screen and back), the display is the same.
    const ToolRun redrawn =
        sched(session + "key F1\nwait 500\nkey Esc\nwait 700\n" + kQuit, "--pbm '" + path("redrawn.pbm") + "'");
    EXPECT_EQ(redrawn.status, 0) << redrawn.err;
    EXPECT_TRUE(read_text(dir / "kept.pbm") == read_text(dir / "redrawn.pbm")) << "a cursor's pixels stayed behind";
}

// A session of random keys, clicks and moves (seed 19), ended by Alt+X and y.
std::string random_session() {
    static const char* const keys[] = {
        "s",    "w",     "b",     "e",         "r",          "c",       "l",         "d",       "g",
        "j",    "u",     "a",     "t",         "v",          "m",       "x",         "1",       "+",
        "-",    "Space", "Enter", "Esc",       "Backspace",  "Tab",     "F1",        "F2",      "F3",
        "F4",   "F10",   "Up",    "Down",      "Left",       "Right",   "Home",      "End",     "PgUp",
        "PgDn", "Ins",   "Del",   "Ctrl+Left", "Ctrl+Right", "Ctrl+Up", "Ctrl+Down", "Shift+A", "F12"};
    std::mt19937 random(19);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::ostringstream out;
    out << "# random session, seed 19\n";
    for (int i = 0; i < 400; ++i) {
        const int what = below(100);
        if (what < 30) out << "mouse " << below(720) << " " << below(728) << "\n";
        else if (what < 50) out << "click left\n";
        else if (what < 53) out << "click right\n";
        else if (what < 56) out << "type \"R" << below(100) << "\"\n";
        else if (what < 57) out << "key Alt+X\nkey n\n";
        else out << "key " << keys[below(static_cast<int>(sizeof keys / sizeof keys[0]))] << "\n";
        if (below(3) == 0) out << "wait " << below(200) << "\n";
    }
    return out.str() + kQuit;
}

TEST_F(Sched, RandomSessionEndsThroughTheQuitKeysTheSameWayTwice) {
    const std::string session = random_session();
    const ToolRun first = sched(session, "--pbm '" + path("first.pbm") + "'", "", "first.rec");
    fs::remove_all(drive());
    fs::create_directories(drive());
    const ToolRun second = sched(session, "--pbm '" + path("second.pbm") + "'", "", "second.rec");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err.find("stopped"), std::string::npos) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_GT(record("first.rec").size(), 10000u);
    EXPECT_EQ(record("first.rec"), record("second.rec"));
    EXPECT_EQ(read_text(dir / "first.pbm"), read_text(dir / "second.pbm"));
}

}  // namespace
}  // namespace cpt::test
