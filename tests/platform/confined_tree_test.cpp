// Removals below a root that no path or planted link can lead outside.
#include "platform/files/confined_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sha256.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary tree, so removals in one test do not show in the next.
class ConfinedTreeTest : public testing::Test {
  protected:
    ConfinedTreeTest() {
        fs::create_directories(dir.File("root/app"));
        fs::create_directories(dir.File("outside"));
        WriteFileBytes(dir.File("root/app/a.txt"), "installed");
        WriteFileBytes(dir.File("outside/victim"), "keep me");
        // A link inside the root to a folder outside it, and one to a file.
        fs::create_directory_symlink(dir.File("outside"), dir.File("root/app/link"));
        fs::create_symlink(dir.File("outside/victim"), dir.File("root/app/filelink"));
    }
    std::string In(const std::string& rest) const { return dir.File("root") + "/" + rest; }

    TempDir dir;
    // Members are set up before the constructor's body runs and in the order declared, so dir must
    // stand above tree. The tree is therefore built from a path whose folder is created only
    // afterwards.
    ConfinedTree tree{dir.File("root")};
};

TEST_F(ConfinedTreeTest, HoldsOnlyPlainPathsStrictlyBelowTheRoot) {
    struct Case {
        std::string path;
        bool held;
    } cases[] = {
        {In("app/a.txt"), true},
        {In("app"), true},
        {dir.File("root"), false},
        {dir.File("root") + "/", false},
        {dir.File("root2/app"), false},  // shares the root's text, not its folder
        {In("app/../../outside/victim"), false},
        {In("./app/a.txt"), false},
        {In("app//a.txt"), false},
        {In("app/a.txt/"), false},
        {"relative/app", false},
        {dir.File("outside/victim"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.Holds(c.path), c.held) << c.path;
    }
    // The second argument narrows the tree to the named folder below the root. The path app/a.txt,
    // which the wider tree holds, falls outside this one.
    const ConfinedTree menus(dir.File("root"), {"applications"});
    EXPECT_TRUE(menus.Holds(In("applications/x.desktop")));
    EXPECT_FALSE(menus.Holds(In("app/a.txt")));
}

TEST_F(ConfinedTreeTest, RemovesAFileOnlyWhileItsBytesMatch) {
    // A hash that differs from the file's bytes gives kKept and leaves the file, so a file changed
    // since it was written survives.
    EXPECT_EQ(tree.RemoveFile(In("app/a.txt"), Sha256Hex("other")), ConfinedTree::Removal::kKept);
    EXPECT_TRUE(fs::exists(In("app/a.txt")));
    EXPECT_EQ(tree.RemoveFile(In("app/a.txt"), Sha256Hex("installed")),
              ConfinedTree::Removal::kRemoved);
    EXPECT_FALSE(fs::exists(In("app/a.txt")));
    EXPECT_EQ(tree.RemoveFile(In("app/a.txt"), ""), ConfinedTree::Removal::kMissing);
}

TEST_F(ConfinedTreeTest, NeverFollowsALinkBelowTheRoot) {
    const std::string victim = Sha256Hex("keep me");
    // Through a linked folder, and the link to a file itself.
    EXPECT_EQ(tree.RemoveFile(In("app/link/victim"), victim), ConfinedTree::Removal::kRefused);
    // The refusal does not hang on the hash: the right one and an empty one are both turned down.
    EXPECT_EQ(tree.RemoveFile(In("app/link/victim"), ""), ConfinedTree::Removal::kRefused);
    EXPECT_EQ(tree.RemoveFile(In("app/filelink"), ""), ConfinedTree::Removal::kRefused);
    EXPECT_EQ(tree.RemoveEmptyFolder(In("app/link")), ConfinedTree::Removal::kRefused);
    std::string bytes;
    EXPECT_FALSE(tree.ReadFile(In("app/link/victim"), &bytes));
    EXPECT_FALSE(tree.ReadFile(In("app/filelink"), &bytes));
    // A link in the middle of a path is refused, while a link as the last part is reported as
    // kOther, that is, as itself and not as its target.
    EXPECT_EQ(tree.Look(In("app/link/victim")), ConfinedTree::Kind::kRefused);
    EXPECT_EQ(tree.Look(In("app/filelink")), ConfinedTree::Kind::kOther);
    // Return values alone would not show a removal that went through a link, so the target and
    // both links are looked at on disk too.
    EXPECT_EQ(ReadFileBytes(dir.File("outside/victim")), "keep me");
    EXPECT_TRUE(fs::is_symlink(In("app/filelink")));
    EXPECT_TRUE(fs::is_symlink(In("app/link")));
}

TEST_F(ConfinedTreeTest, AFolderGoesOnlyWhenEmpty) {
    fs::create_directories(In("app/empty"));
    // The folder still holds a.txt, the two links and the new empty folder.
    EXPECT_EQ(tree.RemoveEmptyFolder(In("app")), ConfinedTree::Removal::kKept);
    EXPECT_EQ(tree.RemoveEmptyFolder(In("app/empty")), ConfinedTree::Removal::kRemoved);
    EXPECT_EQ(tree.RemoveEmptyFolder(In("app/empty")), ConfinedTree::Removal::kMissing);
    EXPECT_EQ(tree.RemoveEmptyFolder(In("app/a.txt")), ConfinedTree::Removal::kRefused);
    std::vector<std::string> names;
    ASSERT_TRUE(tree.List(In("app"), &names));
    // The names come back in alphabetical order. Links are listed by name, and "empty" is absent
    // because it was removed above.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "filelink", "link"}));
    EXPECT_FALSE(tree.List(In("app/link"), &names));
}

}  // namespace
