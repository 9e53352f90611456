/*
 * Reads files through DiskFile from a temporary directory set as the disc's root, and checks which
 * paths are read, refused or redirected. A scene's path is first resolved by DiskControl, which
 * gives an empty string for one it refuses; ReadAll then fails, leaves the file empty and prints
 * the reason on the console. The tests judge by these three signs: the result, the size and the
 * printed text. Root and mappings are shared by the whole process, so the fixture puts the root
 * back and clears the mappings after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/Console.h"
#include "host/DiskFile.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore_test_util.h"
#include "tests/support/ParamName.h"

using hostcore_test::TempDir;
using hostcore_test::WriteText;

namespace {

class DiskFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(disc_.Path().empty());
        ASSERT_TRUE(WriteText(disc_ / "config/start_info.xml", "<start_info/>"));
        ASSERT_TRUE(WriteText(outside_ / "secret.txt", "secret"));
        // The old root must be saved before SetRoot replaces it, or TearDown would restore the
        // temporary directory. The console is cleared last, so a test sees only lines of its own.
        savedRoot_ = DiskControl::Root();
        DiskControl::SetRoot(disc_.Path());
        Console::Clear();
    }
    void TearDown() override {
        DiskControl::SetRoot(savedRoot_);
        // A mapping left behind would redirect config/start_info.xml in the tests that follow.
        DiskControl::ClearMappings();
    }

    TempDir disc_;
    // Holds a file that really exists beyond the root, so a failed read of it is a refusal and not
    // just a missing file.
    TempDir outside_;
    std::string savedRoot_;
};

TEST_F(DiskFileTest, ReadsAFileUnderTheRoot) {
    DiskFile f;
    ASSERT_TRUE(f.ReadAll("config/start_info.xml"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.Data()), f.Size()), "<start_info/>");
    // A leading "./" is accepted, and a good read prints nothing, as the empty console below
    // shows.
    EXPECT_TRUE(f.ReadAll("./config/start_info.xml"));
    f.Close();
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(Console::Text(), "");
}

// Each path runs as a test of its own, with a new disc and an empty console.
class DiskFileRefusedPath : public DiskFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DiskFileRefusedPath, IsReportedAndNotRead) {
    DiskFile f;
    // A good read comes first so that the size of 0 below proves the refusal dropped the old
    // contents.
    ASSERT_TRUE(f.ReadAll("config/start_info.xml"));
    EXPECT_EQ(DiskControl::Resolve(GetParam()), "");
    EXPECT_FALSE(f.ReadAll(GetParam()));
    EXPECT_EQ(f.Size(), 0u);  // the earlier contents are gone too
    EXPECT_NE(Console::Text().find("DiskFile: refused path"), std::string::npos) << Console::Text();
}

// "config/../config/start_info.xml" would end at a real file inside the root and is refused all
// the same: ".." is not folded away. The backslash spelling is refused too, not taken as a
// separator.
INSTANTIATE_TEST_SUITE_P(Paths, DiskFileRefusedPath,
                         ::testing::Values("../x", "..", "/etc/passwd", "", "config/../../x", "config/..",
                                           "config/../config/start_info.xml", "config\\start_info.xml", "//etc/passwd"),
                         test_names::By<const char*>([](const char* p) { return "path " + std::string(p); }));

TEST_F(DiskFileTest, RefusesNull) {
    DiskFile f;
    EXPECT_FALSE(f.ReadAll(nullptr));
    EXPECT_NE(Console::Text().find("refused path"), std::string::npos);
}

TEST_F(DiskFileTest, RefusesALinkThatLeavesTheRoot) {
    // The link's own path looks harmless, so only following it shows that it leads out. Both
    // places are tried: a link as the last part of the path, and a linked directory in the middle.
    ASSERT_EQ(symlink((outside_ / "secret.txt").c_str(), (disc_ / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside_.Path().c_str(), (disc_ / "linkdir").c_str()), 0);
    DiskFile f;
    EXPECT_FALSE(f.ReadAll("link.txt"));
    EXPECT_FALSE(f.ReadAll("linkdir/secret.txt"));
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_NE(Console::Text().find("leaves the disc"), std::string::npos) << Console::Text();
    // A link that stays inside is an ordinary file.
    ASSERT_EQ(symlink("config/start_info.xml", (disc_ / "inside.xml").c_str()), 0);
    // The link's target is relative and so counts from the link's own directory, which is the
    // root.
    EXPECT_TRUE(f.ReadAll("inside.xml"));
}

TEST_F(DiskFileTest, ReportsMissingFilesAndDirectories) {
    DiskFile f;
    EXPECT_FALSE(f.ReadAll("config/missing.xml"));
    // A directory is reported with the same words as a missing file.
    EXPECT_FALSE(f.ReadAll("config"));
    EXPECT_NE(Console::Text().find("DiskFile: cannot open \"config/missing.xml\""), std::string::npos);
    EXPECT_NE(Console::Text().find("DiskFile: cannot open \"config\""), std::string::npos);
}

TEST_F(DiskFileTest, RefusesAFileOverTheLimit) {
    std::string big = disc_ / "big.bin";
    ASSERT_TRUE(WriteText(big, ""));
    // One byte over the limit is the smallest size that must be refused.
    ASSERT_EQ(truncate(big.c_str(), off_t(DiskFile::kMaxFileSize) + 1), 0);  // sparse: costs no disc space
    DiskFile f;
    EXPECT_FALSE(f.ReadAll("big.bin"));
    EXPECT_NE(Console::Text().find("is larger than"), std::string::npos);
    // Cut to 3 bytes, the same path reads: the size alone was the reason, and the refusal is not
    // remembered.
    ASSERT_EQ(truncate(big.c_str(), 3), 0);
    EXPECT_TRUE(f.ReadAll("big.bin"));
    EXPECT_EQ(f.Size(), 3u);
}

TEST_F(DiskFileTest, WithoutARootPathsAreTakenFromTheCurrentDirectory) {
    DiskControl::SetRoot("");
    // With no root the path comes back unchanged, but ".." is still refused.
    EXPECT_EQ(DiskControl::Resolve("config/start_info.xml"), "config/start_info.xml");
    EXPECT_EQ(DiskControl::Resolve("../x"), "");
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(disc_.Path().c_str()), 0);
    DiskFile f;
    // The result is kept and checked only after the old directory is restored, because the current
    // directory belongs to the whole process and later tests depend on it.
    bool read = f.ReadAll("config/start_info.xml");
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
    EXPECT_TRUE(read);
}

// A mapped name reads its host file however the scene spells the path, even
// off the disc; every other path still comes from the disc.
TEST_F(DiskFileTest, AMappedNameReadsItsHostFile) {
    std::string error;
    // The mapped file lies outside the root, where a link would be refused; an explicit mapping is
    // the one way there.
    ASSERT_TRUE(DiskControl::MapFile("config/start_info.xml", outside_ / "secret.txt", &error)) << error;
    DiskFile f;
    for (const char* spelling : {"config/start_info.xml", "./config//start_info.xml"}) {
        ASSERT_TRUE(f.ReadAll(spelling)) << spelling;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.Data()), f.Size()), "secret");
    }
    ASSERT_TRUE(WriteText(disc_ / "config/other.xml", "<other/>"));
    ASSERT_TRUE(f.ReadAll("config/other.xml"));
    EXPECT_EQ(f.Size(), 8u);
    // A refused mapping leaves the earlier one in place.
    EXPECT_FALSE(DiskControl::MapFile("config/start_info.xml", outside_.Path(), &error));
    EXPECT_EQ(error, "'" + outside_.Path() + "' is a directory");
    EXPECT_FALSE(DiskControl::MapFile("config/../../x", outside_ / "secret.txt", &error));
    EXPECT_FALSE(DiskControl::MapFile(".", outside_ / "secret.txt", &error));
    EXPECT_EQ(error, "'.' is not a path on the disc");
    ASSERT_TRUE(f.ReadAll("config/start_info.xml"));
    // Six bytes are "secret", the first mapping's file; the disc's own "<start_info/>" would give
    // 13.
    EXPECT_EQ(f.Size(), 6u);
}

}  // namespace
