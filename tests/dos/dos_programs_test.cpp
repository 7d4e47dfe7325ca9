// The DOS programs of tests/dos in C (bcc's DOS C library) and what DOS gives
// them, on a drive of their own: each must run to its end with that output.
// Also what a program can try against the drive's bounds, seen from the host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cptdrv/dos/machine.h"
#include "cptdrv/platform/services.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Standard input as a redirected file gives it.
class TextInput final : public dos::ConsoleInput {
public:
    explicit TextInput(std::string text) : text_(std::move(text)) {}
    dos::ConsoleRead read(uint16_t count) override {
        dos::ConsoleRead r;
        r.state = dos::ConsoleRead::State::Ready;
        const size_t n = std::min<size_t>(count, text_.size() - at_);
        r.bytes.assign(text_.begin() + long(at_), text_.begin() + long(at_ + n));
        at_ += n;
        return r;
    }
    bool ready() override { return true; }

private:
    std::string text_;
    size_t at_ = 0;
};

// Text as the C library writes it: each line ended by CR LF.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

class DosPrograms : public ::testing::Test {
protected:
    DosPrograms() : root(fs::temp_directory_path() / ("cptdos_programs_" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root / "drive");
    }
    ~DosPrograms() override { fs::remove_all(root); }

    dos::Outcome run(const std::string& program, std::vector<std::string> args = {}, const std::string& input = "",
                     dos::DriveLimits limits = {}) {
        console.str("");
        dos::MachineOptions o;
        o.console = &console;
        o.max_instructions = 50'000'000;
        dos::Machine machine(dos::DosFiles(drive(), CPT_DRIVER_IMAGE, limits), o);
        TextInput in(input);
        machine.pc().files().set_console_input(&in);
        machine.load(read_bytes(fs::path(CPT_DOS_PROGRAMS) / program), "C:\\" + program, args);
        return machine.run();
    }
    fs::path drive() const { return root / "drive"; }

    fs::path root;
    std::ostringstream console;
};

TEST_F(DosPrograms, CProgramsRunToTheirEnd) {
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string input;
        std::string output;
    };
    for (const Case& c : {
             Case{"HELLO.COM", {"a", "b"}, "", "hello from C: a b\n"},
             // The C library reads and writes text: CR LF in, LF to the program, CR LF out.
             Case{"CFILTER.COM", {}, "one\ntwo\r\nthree", "ONE\nTWO\nTHREE2 lines, 13 bytes\n"},
             Case{"CFILTER.COM", {}, "", "0 lines, 0 bytes\n"},
             Case{"CPRINTF.COM", {}, "", R"([-42] [   42] [42   ] [00042] [65535]
[beef]
[-123456789] [12345678]
[dos] [   right] [left    ] [cu] [ok]
100%
to stderr
)"},
             Case{"CFILES.COM", {}, "", R"(line: alpha
line: beta
line: gamma
at 6: beta, ftell 10
6 from the end: gamma
open: a new handle
lseek 100: 100, end 103
gap reads 4 bytes: 0 0 0 0
cut: end 4
10 before the end of 4: 65530, reads 0
close twice: -1
unlink: 0
unlink again: -1 errno 2
open missing: -1 errno 2
open in missing folder: -1 errno 2
fopen missing: NULL
)"},
             Case{"CHEAP.COM", {}, "", R"(allocated 40 blocks, 32860 bytes
damaged bytes: 0
one large block after freeing: yes
too large a block: refused
)"},
             Case{"CFOLDERS.COM", {}, "", R"(mkdir DOCS: 0
mkdir DOCS again: -5
mkdir in a missing folder: -3
mkdir DOCS\OLD: 0
chdir DOCS: 0
cwd: \DOCS
*.* (00): AVERYLON.TEX LETTER.TXT MEMO.TXT SHEET.DAT -> -18
*.* (10): .\ ..\ AVERYLON.TEX LETTER.TXT MEMO.TXT OLD\ SHEET.DAT -> -18
*.TXT (10): LETTER.TXT MEMO.TXT -> -18
?E*.* (00): LETTER.TXT MEMO.TXT -> -18
*.XYZ (00): -> -18
MISSING.TXT (00): -> -18
NUL (00): NUL -> -18
..\*.* (10): DOCS\ -> -18
. (10): .\ -> -18
.. (10): ..\ -> -18
C:\DOCS\OLD\.. (10): ..\ -> -18
. (00): -> -18
\. (10): -> -3
NODIR\*.* (00): -> -3
rename MEMO.TXT OLD\MEMO.BAK: 0
rename onto a file: -5
rename a missing file: -2
rename to another drive: -17
rename folder OLD ARCHIVE: 0
ARCHIVE\*.* (00): MEMO.BAK -> -18
chdir ..\.. (stops at the root): 0
cwd: \
chdir to a file: -3
chdir DOCS\ARCHIVE: 0
rmdir the current folder: -16
rmdir a folder with files: -5
delete DOCS\ARCHIVE\MEMO.BAK: 0
rmdir DOCS\ARCHIVE: 0
rmdir it again: -3
DOCS\*.* (10): .\ ..\ AVERYLON.TEX LETTER.TXT SHEET.DAT -> -18
)"},
             Case{"CCLOCK.COM", {}, "", R"(time: 631152000
gmtime: 1990-01-01 00:00:00
date: 1990-01-01 Mon
clock: 00:00:00.00
set 1999-02-30: ff
set 2000-02-29: 00
date: 2000-02-29 Tue, clock: 00:00:00
set 24:00: ff
set 23:59:59: 00
1Ah 00h: a second before midnight
date: 2000-03-01 Wed, clock: 00:00:00
1Ah 04h: 2000-03-01
written then: 2000-03-01 00:00
date: 2000-03-01 Wed, clock: 12:00:00
folder made then: 2000-03-01
)"},
             Case{"CDOSAPI.COM", {}, "", R"(4400h handles 0-2: 0080 0080 0080
4400h a new file: device 0, drive 2
4400h a closed handle: -6
4406h at the end: 00
4406h before the end: ff
4409h drive C: 1 DX 0000, drive A: -15
440Ah handle 1: 1 DX 00d3, a closed handle: -6
440Eh drive C: 0, drive A: -15
4408h drive C: 1, drive A: -15
45h shares the pointer: 3
46h onto handle 9: 1
read through handle 9 after the others closed: 1
5700h: 1995-06-15 12:34:56
4300h: 20
4301h read-only: 0
4300h: 01
open read-only file to write: -5
delete read-only file: -5
59h: error 5 class 3 action 3 locus 2
delete it now: 1
attributes of a missing file: -2
19h: 2
0Eh drive A: then 19h: 2
36h: 64 sectors a cluster, 512 bytes a sector, some free 1
36h drive D: ffff
29h: AL 01, drive 3, [MEMO    T??], rest [  rest]
29h another drive: AL ff
29h: AL 00, read 18, [AVERYLONTEX]
29h: AL 00, read 0, [           ]
62h is the PSP: 1
51h is the PSP: 1
5800h: 0
5801h last fit: 1, 5800h: 2
5801h 7: -1
3300h: 0
3301h on, 3300h: 1
3Dh invalid access code: -12
3Dh no name: -2, drive alone: -2
3700h: AL 00 DL /
3800h: country 1, date format 0, "$" "," "." "-" ":" ",", 2 decimals, case map 1
3800h country 49: -2
2Fh 4300h: AL 00
)"},
             Case{"CBIOS.COM", {}, "", R"(int 11h: 0030, 0040:0010 0030
int 12h: 640 KiB, 0040:0013 640
0040:0075 fixed disks: 1
10h 0Fh: mode 07, 80 columns, page 0
0040: mode 07, columns 80, page bytes 1000, start 0000, page 0, crtc 03b4, rows 25, height 14
0040:0050 cursors 0600 0000, shape 0b0c
10h 03h page 1: 0507, shape 2000
0040: mode 07, columns 80, page bytes 1000, start 0000, page 0, crtc 03b4, rows 25, height 14
0040:0050 cursors 0a00 0507, shape 2000
10h 12h BL=10h: BX ff10 CX 1234
10h 1Ah: AL 1a BX 0001
0040: mode 03, columns 80, page bytes 1000, start 0000, page 0, crtc 03d4, rows 25, height 14
0040:0050 cursors 0200 0000, shape 0b0c
A10h 0Eh: cursor 0001, 0040:0050 0001
16h 05h: 0, 01h: 1e61, 00h: 1e61
16h 05h until full: 3062, then emptied
15h C0h: CF 1 AH 86
15h 88h: CF 1 AH 86
21h 4Dh: 0000 CF 0
)"},
             // Numbers 0-2 are AUX, CON and PRN; a file takes the lowest free one.
             Case{"CHANDLES.COM", {}, "", R"(start: 01 01 01 00 02 ff ff ff
opened: 01 01 01 00 02 03 ff ff
duplicated: 01 01 01 00 02 03 03 ff
first closed: 01 01 01 00 02 ff 03 ff
standard output through the copied entry: [to the file]
an entry of no open file: -1, then 42
end: 01 01 01 00 02 ff ff 42
)"},
             // AL and AH at the start: FFh for an argument whose drive is not there.
             Case{"STARTAX.COM", {"c:a", "x:b"}, "", "FF00"},
             Case{"STARTAX.COM", {"x:a"}, "", "00FF"},
             // The second argument names a drive that is not there.
             Case{"CPSP.COM", {"c:one.txt", "x:two"}, "", R"(PSP: cd 20, top above, parent self 1, DOS call cd 21 cb
handles (20 at 0001:0018): 01 01 01 00 02 ff
FCBs: [3:ONE     TXT][24:TWO        ]
tail [ c:one.txt x:two] ends 0d
environment owned by the program: 1
COMSPEC=C:\COMMAND.COM
strings after it: 1, path C:\CPSP.COM
52h: drives 1, LASTDRIVE C
the program's block ends at or below the PSP's top: 1
chain ends with Z after 3 blocks, at a000
)"},
         }) {
        SCOPED_TRACE(c.program);
        fs::remove_all(drive());
        fs::create_directories(drive());
        const dos::Outcome o = run(c.program, c.args, c.input);
        EXPECT_TRUE(o.exited) << o.message;
        EXPECT_EQ(o.exit_code, c.program == "HELLO.COM" ? 7 : 0);
        EXPECT_EQ(console.str(), with_crlf(c.output));
    }
}

// `PROGRAM < FILE`: handle 0 is the file, not the console, to what asks DOS about it.
// From the keyboard it is CON, and a read of no bytes waits for no key.
TEST_F(DosPrograms, StandardInputIsAFileOnlyWhenRedirected) {
    std::ofstream(root / "in.txt") << "abc\r\ndefg";
    for (const bool redirected : {true, false}) {
        SCOPED_TRACE(redirected);
        console.str("");
        const int fd = ::open((root / "in.txt").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        dos::MachineOptions o;
        o.console = &console;
        dos::Machine machine(dos::DosFiles(drive(), CPT_DRIVER_IMAGE), o);
        dos::RedirectedInput in(fd);
        if (redirected) machine.pc().redirect_input(&in);
        machine.load(read_bytes(fs::path(CPT_DOS_PROGRAMS) / "CSTDIN.COM"), "C:\\CSTDIN.COM", {});
        const dos::Outcome out = machine.run();
        ::close(fd);
        if (redirected) {
            ASSERT_TRUE(out.exited) << out.message;
            // A file of drive C: not yet written; 4401h is for devices only; opened to read.
            EXPECT_EQ(console.str(), with_crlf("4400h: 0042 80d3 80d3\n4401h handle 0: -1, write to handle 0: -5\n"
                                               "3Fh of no bytes: 0\n") +
                                         "abc\r" + with_crlf(" <- 0Ah echoed it: 3 [abc] 0d\n3Fh: 5, first 0a\n"));
        } else {
            // 0Ah then waits for a key that never comes.
            EXPECT_FALSE(out.exited);
            EXPECT_EQ(console.str(), with_crlf("4400h: 80d3 80d3 80d3\n4401h handle 0: 0, write to handle 0: 0\n"
                                               "3Fh of no bytes: 0\n"));
        }
    }
}

// The cursor is where the BIOS keeps it: one a program moves there by itself is
// where the video BIOS then writes, and where it leaves it is there to read.
TEST_F(DosPrograms, TheCursorIsWhereTheBiosDataAreaKeepsIt) {
    dos::DosPc pc(dos::DosFiles(drive(), CPT_DRIVER_IMAGE));
    platform::Memory& m = pc.memory();
    m.write16({0x50, 0x40}, 0x0305);  // page 0: row 3, column 5
    m.write16({0x60, 0x40}, 0x2000);  // hidden
    platform::Registers r;
    r.ax = 0x0300;
    pc.interrupt(0x10, r);
    EXPECT_EQ(r.dx, 0x0305);
    EXPECT_EQ(r.cx, 0x2000);
    r.ax = 0x0E78;
    pc.interrupt(0x10, r);
    EXPECT_EQ(pc.text_screen().cell(3, 5).character, 'x');
    EXPECT_EQ(m.read16({0x50, 0x40}), 0x0306);
}

// In text the character screen is the display's memory at B000h, a character
// and an attribute a cell: what a program writes there is on the screen, and
// what the BIOS writes is there to read. In graphics the BIOS's text stays out
// of the bitmap.
TEST_F(DosPrograms, TheCharacterScreenIsTheDisplaysMemoryInText) {
    dos::DosPc pc(dos::DosFiles(drive(), CPT_DRIVER_IMAGE));
    const std::span<uint8_t> display = pc.memory().display();
    EXPECT_EQ(display[0], platform::kBlankCharacter);  // the BIOS started with a blank screen
    EXPECT_EQ(display[1], platform::kNormalAttribute);
    display[2 * 81] = 'Q';  // row 1, column 1
    display[2 * 81 + 1] = 0x70;
    EXPECT_EQ(pc.text_screen().cell(1, 1), (platform::TextCell{'Q', 0x70}));
    platform::Registers r;
    r.ax = 0x0E41;  // 'A' at row 0, column 0
    pc.interrupt(0x10, r);
    EXPECT_EQ(display[0], 'A');

    r.ax = platform::kAdapterSwitch, r.bx = 0, r.cx = 0;  // the adapter to graphics
    pc.interrupt(0x15, r);
    ASSERT_TRUE(pc.adapter_graphics());
    const std::vector<uint8_t> bitmap(display.begin(), display.begin() + 4000);
    r.ax = 0x0E42;
    pc.interrupt(0x10, r);
    EXPECT_TRUE(std::equal(bitmap.begin(), bitmap.end(), display.begin()));
}

// A monochrome adapter's BIOS has no light pen, palette or palette registers;
// disabling the mouse gives back the vector that reached the driver.
TEST_F(DosPrograms, TheBiosAndMouseAnswerWhatTheyHaveNothingFor) {
    dos::DosPc pc(dos::DosFiles(drive(), CPT_DRIVER_IMAGE));
    platform::Registers r;
    r.ax = 0x0400, r.bx = 0x1111, r.cx = 0x2222, r.dx = 0x3333;
    pc.interrupt(0x10, r);
    EXPECT_EQ(r.ax, 0x0000);  // light pen not triggered
    EXPECT_EQ(r.bx, 0x1111);
    for (const uint16_t ax : {0x0B00, 0x1000, 0x1003}) {
        r.ax = ax;
        pc.interrupt(0x10, r);
        EXPECT_TRUE(pc.calls().back().supported) << ax;
        EXPECT_EQ(r.ax, ax);
    }
    platform::Memory& m = pc.memory();
    r.ax = 0x001F;
    pc.interrupt(0x33, r);
    EXPECT_EQ(r.ax, 0x001F);
    EXPECT_EQ(r.bx, m.read16({0xCC, 0}));
    EXPECT_EQ(r.es, m.read16({0xCE, 0}));
}

std::vector<std::string> host_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DosPrograms, LinksLeadNowhere) {
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "host.txt") << "secret";
    fs::create_symlink("../outside/host.txt", drive() / "LINK.TXT");
    fs::create_directory_symlink("../outside", drive() / "OUT");
    ASSERT_TRUE(run("CSANDBOX.COM", {"link"}).exited);
    EXPECT_EQ(console.str(), with_crlf("open LINK.TXT to write: refused\ncreate LINK.TXT: refused\n"
                                       "open LINK.TXT to read: refused\ncreate OUT\\NEW.TXT: refused\n"));
    std::ifstream in(root / "outside" / "host.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
    EXPECT_EQ(host_names(root / "outside"), std::vector<std::string>{"host.txt"});
}

TEST_F(DosPrograms, DeviceNamesAndRefusedNamesMakeNoHostFiles) {
    ASSERT_TRUE(run("CSANDBOX.COM", {"names"}).exited);
    // write() to CON is raw: its LF stays alone.
    EXPECT_EQ(console.str(), with_crlf("create CON: done\n") + "on the console\n" +
                                 with_crlf("create nul.txt: done\nwrite to nul.txt: 4\n"
                                           "create COM4.DAT: done\ncreate A*B: refused\ncreate A?B: refused\n"
                                           "create A|B: refused\ncreate A.B.C: refused\ncreate ..\\..\\UP.TXT: done\n"
                                           "create longer than eight.text: refused\ncreate TOOLONGNAME.TEXT: done\n"
                                           "open \\UP.TXT: done\ncreate NONE\\NUL: refused\n"
                                           "open NONE\\CON.TXT: refused\n"));
    // `..` stopped at the drive's root; a long name was cut to 8.3 as DOS cuts it.
    EXPECT_EQ(host_names(drive()), (std::vector<std::string>{"TOOLONGN.TEX", "UP.TXT"}));
    EXPECT_EQ(host_names(root), std::vector<std::string>{"drive"});
}

TEST_F(DosPrograms, WritesStopAtTheByteQuota) {
    ASSERT_TRUE(run("CSANDBOX.COM", {"sparse"}).exited);
    // 70 MB a file, gaps counted: the fourth does not fit 256 MiB, and its write is short.
    EXPECT_EQ(console.str(), with_crlf("SPARSE0.BIN: wrote 1\nSPARSE1.BIN: wrote 1\nSPARSE2.BIN: wrote 1\n"
                                       "SPARSE3.BIN: wrote 0\n"));
    uint64_t total = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(drive())) total += e.file_size();
    EXPECT_EQ(total, 3 * 70'000'001u);
}

TEST_F(DosPrograms, CreatesStopAtTheFileQuota) {
    ASSERT_TRUE(run("CSANDBOX.COM", {"many"}).exited);
    EXPECT_EQ(console.str(), with_crlf("created 4096 files, then errno 13\n"));  // access denied
    dos::DriveLimits few;
    few.max_new_entries = 3;
    fs::remove_all(drive());
    fs::create_directories(drive());
    ASSERT_TRUE(run("CSANDBOX.COM", {"many"}, "", few).exited);
    EXPECT_EQ(console.str(), with_crlf("created 3 files, then errno 13\n"));
    EXPECT_EQ(host_names(drive()).size(), 3u);
}

TEST_F(DosPrograms, FifosAreRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo((drive() / "PIPE").c_str(), 0644), 0);
    const dos::Outcome o = run("CSANDBOX.COM", {"fifo"});
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(console.str(), with_crlf("open PIPE to read: refused\nopen PIPE to write: refused\n"
                                       "create PIPE: refused\n"));
}

TEST_F(DosPrograms, HandleTableAnswersAsDos) {
    const dos::Outcome o = run("HANDLES.COM");
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 0);
    // NUL's information; 5 written to NUL, 0 read; 14 duplicates fill the 20 handles
    // (0-4 standard, 5 NUL), then error 4; closing handle 25 is error 6; CON's information.
    EXPECT_EQ(console.str(), "8084 0005 0000 000E 0004 0006 80D3 \r\n");
    EXPECT_TRUE(fs::is_empty(drive()));  // nul.dat is the device
}

TEST_F(DosPrograms, AnOverlayTooLargeIsRefusedFromItsSize) {
    struct Case {
        uint64_t bytes;
        uint8_t exit_code;
    };
    // Segment 2000h leaves 8000h paragraphs of DOS memory (512 KiB).
    for (const Case& c : {Case{uint64_t(1) << 30, 8}, Case{0x80001, 8}, Case{0x80000, 0}}) {
        SCOPED_TRACE(c.bytes);
        fs::resize_file((std::ofstream(drive() / "BIG.BIN"), drive() / "BIG.BIN"), c.bytes);
        const dos::Outcome o = run("BIGOVER.COM");
        ASSERT_TRUE(o.exited) << o.message;
        EXPECT_EQ(o.exit_code, c.exit_code);
        // Refused before any read: no byte of the file was charged.
        if (c.exit_code) {
            EXPECT_LT(o.instructions, 1000u);
        }
    }
}

// 4B00h: CEXEC.COM runs itself as its child, then as a chain of them (see cexec.c).
TEST_F(DosPrograms, ExecRunsAChildAndTheParentResumes) {
    fs::copy_file(fs::path(CPT_DOS_PROGRAMS) / "CEXEC.COM", drive() / "CEXEC.COM");
    const dos::Outcome o = run("CEXEC.COM");
    ASSERT_TRUE(o.exited) << o.message;
    EXPECT_EQ(o.exit_code, 0);
    // The tail and both FCBs as the parent made them; the parent's environment with the
    // child's full path (the parent named it cexec.com); handle 5 inherited, sharing the
    // file pointer (7 + 6 + 13 bytes), 6 not (opened with 3Dh's bit 7); the parent's table
    // as it was, without the child's handle 6, which was closed as the child ended.
    // DOS's errors leave the parent running; nesting stops at eight children with error 8.
    EXPECT_EQ(
        console.str(),
        with_crlf(
            R"(child: tail [ child 5 6 0105] FCBs [CHILD      ] [5          ] parent is the caller: 1, PSP is 62h's: 1
child: environment [COMSPEC=C:\COMMAND.COM] owned by the child: 1, path [C:\CEXEC.COM]
child: the parent's private handle: -6, table entry ff
child: left handle 6 open
parent: 4Dh 0007, then 0000; stack as it was: 1, intact: 1
parent: int 23h and 24h as they were: 1
parent: shared file at 26, memory back: 1, PSP back: 1
parent: a new file gets handle 7, its private one still open: 1
missing: -2, missing folder: -3, the driver: -5, bad header: -11, no memory: -8, endless environment: -10
nest 0: its child gave 0000
nest 1: its child gave 0000
nest 2: its child gave 0001
nest: 0002
deep: refused with 8
deep: 8 levels
memory back at the end: 1
)"));
    const std::vector<uint8_t> shared = read_bytes(drive() / "SHARED.TXT");
    EXPECT_EQ(std::string(shared.begin(), shared.end()), "parent\nchild\nparent again\n");
    EXPECT_EQ(fs::file_size(drive() / "CHILD.TXT"), 10u);
    struct ::stat st {};
    ASSERT_EQ(::stat((drive() / "CHILD.TXT").c_str(), &st), 0);
    EXPECT_LT(st.st_mtime, 946684800);  // closed by DOS, so stamped with DOS's date (1990), not the host's
}

}  // namespace
}  // namespace cpt::test
