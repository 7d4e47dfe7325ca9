// Drive C: seen from the host: which host entries a DOS program sees, what it
// may do to them, what lookups in a large folder cost, and the write quota.
#include "cptdrv/dos/dos_drive.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "cptdrv/dos/dos_names.h"

namespace cpt::test {
namespace {

namespace fs = std::filesystem;

class DosDriveTest : public ::testing::Test {
protected:
    DosDriveTest() : root(fs::temp_directory_path() / ("cptdos_drive_" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~DosDriveTest() override { fs::remove_all(root); }

    void host_file(const std::string& name, const std::string& text = "x") { std::ofstream(root / name) << text; }
    uint16_t open_error(dos::DosDrive& d, const std::string& name, uint8_t access = 0) {
        return d.open(d.parse(name), access).error;
    }

    fs::path root;
};

TEST_F(DosDriveTest, OnlyDosNamesOfFilesAndFoldersAreSeen) {
    for (const char* name :
         {"lower.txt", "Mixed.Txt", "toolongname.txt", "a b", "x.y.z", "con", "aux.txt", "dup.txt", "DUP.TXT"})
        host_file(name, name);
    fs::create_directory(root / "sub");
    fs::create_symlink("lower.txt", root / "LINK");
    dos::DosDrive d(root);
    struct Case {
        std::string dos_name;
        uint16_t error;
    };
    for (const Case& c :
         {Case{"LOWER.TXT", 0}, Case{"lower.TXT", 0}, Case{"MIXED.TXT", 0}, Case{"DUP.TXT", 0},
          Case{"TOOLONGN.TXT", dos::kDosErrorFileNotFound}, Case{"toolongname.txt", dos::kDosErrorFileNotFound},
          Case{"X.Y", dos::kDosErrorFileNotFound}, Case{"SUB", dos::kDosErrorAccessDenied},
          Case{"LINK", dos::kDosErrorAccessDenied}, Case{"..\\..\\LOWER.TXT", 0}, Case{"SUB\\..\\..\\MIXED.TXT", 0},
          Case{"NOPE\\LOWER.TXT", dos::kDosErrorPathNotFound}, Case{"LOWER.TXT\\X", dos::kDosErrorPathNotFound},
          Case{"A:\\LOWER.TXT", dos::kDosErrorPathNotFound}}) {
        SCOPED_TRACE(c.dos_name);
        EXPECT_EQ(open_error(d, c.dos_name), c.error);
    }
    // Two host names for one DOS name: the first in byte order is the one seen.
    dos::OpenedFile f = d.open(d.parse("DUP.TXT"), 0);
    char text[8] = {};
    ASSERT_GT(::read(f.fd.get(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "DUP.TXT");

    std::vector<std::string> seen;
    dos::EntryInfo e;
    const dos::EntryName all = dos::entry_name("????????.???");
    while (d.next_entry({}, seen.empty() ? "" : seen.back(), all, dos::kAttrFolder, e) == 0) seen.push_back(e.name);
    EXPECT_EQ(seen, (std::vector<std::string>{"DUP.TXT", "LOWER.TXT", "MIXED.TXT", "SUB"}));
}

TEST_F(DosDriveTest, SocketsAndFifosAreRefused) {
    ASSERT_EQ(::mkfifo((root / "FIFO").c_str(), 0644), 0);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, (root / "SOCK").c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    dos::DosDrive d(root);
    for (const char* name : {"FIFO", "SOCK"}) {
        SCOPED_TRACE(name);
        for (uint8_t access : {0, 1, 2}) EXPECT_EQ(open_error(d, name, access), dos::kDosErrorAccessDenied);
        EXPECT_EQ(d.create(d.parse(name), 0, false).error, dos::kDosErrorAccessDenied);
        EXPECT_EQ(d.remove(d.parse(name)), dos::kDosErrorAccessDenied);
        EXPECT_EQ(d.attributes(d.parse(name)).error, dos::kDosErrorAccessDenied);
    }
    ::close(s);
}

TEST_F(DosDriveTest, ReadOnlyDriveChangesNothing) {
    host_file("KEEP.TXT");
    fs::create_directory(root / "SUB");
    dos::DriveLimits limits;
    limits.read_only = true;
    dos::DosDrive d(root, limits);
    EXPECT_EQ(open_error(d, "KEEP.TXT"), 0);
    EXPECT_EQ(open_error(d, "KEEP.TXT", 1), dos::kDosErrorAccessDenied);
    EXPECT_EQ(d.create(d.parse("NEW.TXT"), 0, false).error, dos::kDosErrorAccessDenied);
    EXPECT_EQ(d.remove(d.parse("KEEP.TXT")), dos::kDosErrorAccessDenied);
    EXPECT_EQ(d.rename(d.parse("KEEP.TXT"), d.parse("GONE.TXT")), dos::kDosErrorAccessDenied);
    EXPECT_EQ(d.make_folder(d.parse("NEW"), 0), dos::kDosErrorAccessDenied);
    EXPECT_EQ(d.remove_folder(d.parse("SUB")), dos::kDosErrorAccessDenied);
    EXPECT_EQ(d.set_attributes(d.parse("KEEP.TXT"), dos::kAttrReadOnly), dos::kDosErrorAccessDenied);
    EXPECT_EQ(d.change_folder(d.parse("SUB")), 0);
    EXPECT_TRUE(fs::exists(root / "KEEP.TXT"));
    EXPECT_FALSE(fs::exists(root / "NEW.TXT"));
}

TEST_F(DosDriveTest, ARenamedFolderKeepsWhatItHolds) {
    fs::create_directory(root / "SUB");
    std::ofstream(root / "SUB" / "A.TXT") << "a";
    dos::DosDrive d(root);
    ASSERT_EQ(d.set_attributes(d.parse("SUB\\A.TXT"), dos::kAttrHidden), 0);
    ASSERT_EQ(d.change_folder(d.parse("SUB")), 0);
    EXPECT_EQ(d.rename(d.parse("\\SUB"), d.parse("\\NEW")), dos::kDosErrorAccessDenied);  // the current folder
    ASSERT_EQ(d.change_folder(d.parse("\\")), 0);
    EXPECT_EQ(d.rename(d.parse("SUB"), d.parse("NEW\\SUB")), dos::kDosErrorPathNotFound);
    ASSERT_EQ(d.rename(d.parse("SUB"), d.parse("NEW")), 0);
    const dos::DosResult a = d.attributes(d.parse("NEW\\A.TXT"));
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.value, dos::kAttrHidden);
    EXPECT_EQ(open_error(d, "SUB\\A.TXT"), dos::kDosErrorPathNotFound);
    EXPECT_TRUE(fs::exists(root / "NEW" / "A.TXT"));
}

// A large folder is read once; after that a lookup costs the same whatever the folder holds.
TEST_F(DosDriveTest, LookupsInALargeFolderAreIndexed) {
    constexpr int kFiles = 20'000;
    auto numbered = [](const char* first, int i, const char* ext) {
        std::string s = first;
        s += std::to_string(i);
        s += ext;
        return s;
    };
    for (int i = 0; i < kFiles; ++i) std::ofstream(root / numbered("f", i, ".txt"));
    dos::DosDrive d(root);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(open_error(d, numbered("F", i * 17 % kFiles, ".TXT")), 0);
    const uint64_t first = d.take_work();
    EXPECT_LT(first, uint64_t(kFiles) + 10'000);
    // Kept up to date by the drive's own changes.
    ASSERT_EQ(d.remove(d.parse("F5.TXT")), 0);
    ASSERT_EQ(d.rename(d.parse("F6.TXT"), d.parse("SIX.TXT")), 0);
    ASSERT_EQ(d.create(d.parse("NEW.TXT"), 0, false).error, 0);
    EXPECT_EQ(open_error(d, "F5.TXT"), dos::kDosErrorFileNotFound);
    EXPECT_EQ(open_error(d, "F6.TXT"), dos::kDosErrorFileNotFound);
    EXPECT_EQ(open_error(d, "SIX.TXT"), 0);
    EXPECT_EQ(open_error(d, "NEW.TXT"), 0);
    EXPECT_LT(d.take_work(), 100u);
}

TEST_F(DosDriveTest, WriteQuotaCountsGrowthAndGaps) {
    dos::DriveLimits limits;
    limits.max_write_bytes = 1000;
    dos::DosDrive d(root, limits);
    struct Case {
        uint64_t size, position;
        uint32_t count, fits;
        uint64_t left_after;
    };
    for (const Case& c : {
             Case{0, 0, 100, 100, 900},     // growth
             Case{100, 0, 100, 100, 900},   // an overwrite costs nothing
             Case{100, 50, 100, 100, 850},  // half of it grows the file
             Case{0, 800, 100, 50, 0},      // the gap counts: only what fits is written
             Case{0, 0, 1, 0, 0},           // nothing left
             Case{10, 5, 5, 5, 0},          // still, within a file
         }) {
        EXPECT_EQ(d.charge_write(c.size, c.position, c.count), c.fits);
        EXPECT_EQ(d.bytes_left(), c.left_after);
    }
}

}  // namespace
}  // namespace cpt::test
