/*
 * Checks the splitting of DOS and Linux paths into drive, folder, base name and extension, and
 * their joining again. The constructor and Assign split a path and keep its text as FullPath.
 * SetExtension changes one piece and then builds FullPath from all four, so it also picks up
 * pieces a caller has altered directly. The later tests push long paths and small buffers against
 * the widths.
 */
#include "store/path_parts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct SplitCase {
    const char* Path;
    const char* Drive;
    const char* Dir;
    const char* Base;
    const char* Ext;
};

TEST(PathPartsTest, SplitsIntoDriveDirBaseAndExtension) {
    const SplitCase cases[] = {
        {"c:\\data\\notes.txt", "c:", "\\data\\", "notes", ".txt"},
        {"notes", "", "", "notes", ""},
        {"notes.", "", "", "notes", "."},
        {"/home/u/meeting-notes.txt", "", "/home/u/", "meeting-notes", ".txt"},
        {"/srv/archive.tar.gz", "", "/srv/", "archive.tar", ".gz"},
        {"c:\\dir.x\\file", "c:", "\\dir.x\\", "file", ""},
        {"a:b.txt", "a:", "", "b", ".txt"},
        {"  /tmp/x.cdf", "", "/tmp/", "x", ".cdf"},
        {"/etc/", "", "/etc/", "", ""},
        {"/home/u/.profile", "", "/home/u/", "", ".profile"},
        {"mixed/sep\\name.ext", "", "mixed/sep\\", "name", ".ext"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.Path);
        PathParts parts(c.Path);
        // Leading blanks are left out of the pieces but stay in FullPath until a rebuild.
        EXPECT_STREQ(parts.FullPath, c.Path);
        EXPECT_STREQ(parts.Drive, c.Drive);
        EXPECT_STREQ(parts.Dir, c.Dir);
        EXPECT_STREQ(parts.BaseName, c.Base);
        EXPECT_STREQ(parts.Ext, c.Ext);
    }
}

TEST(PathPartsTest, SetExtensionRebuildsTheFullPath) {
    // A dot is put in front where the caller gave none, and an empty extension takes the old dot
    // away too.
    const struct {
        const char* Path;
        const char* Ext;
        const char* Result;
    } cases[] = {
        {"c:\\data\\notes.txt", "CDF", "c:\\data\\notes.CDF"},
        {"c:\\data\\notes.CDF", "NDX", "c:\\data\\notes.NDX"},
        {"notes", "NDX", "notes.NDX"},
        {"notes.txt", ".CDF", "notes.CDF"},
        {"notes.txt", "", "notes"},
        {"/home/u/meeting-notes.txt", "CDF", "/home/u/meeting-notes.CDF"},
        {"  /tmp/x", "CDF", "/tmp/x.CDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        PathParts parts(c.Path);
        parts.SetExtension(c.Ext);
        EXPECT_STREQ(parts.FullPath, c.Result);
    }
}

TEST(PathPartsTest, RebuildAddsMissingSeparatorAndColon) {
    PathParts parts("x.txt");
    std::strcpy(parts.Drive, "d:");
    // Dir has no closing backslash here; the rebuild has to add one, or the result would be
    // d:\datax.CDF.
    std::strcpy(parts.Dir, "\\data");
    parts.SetExtension("CDF");
    EXPECT_STREQ(parts.FullPath, "d:\\data\\x.CDF");
}

TEST(PathPartsTest, EmptyPathMeansNothingAttached) {
    PathParts parts("c:\\a\\b.txt");
    EXPECT_FALSE(parts.IsEmpty());
    PathParts result = parts.Assign("");
    EXPECT_TRUE(parts.IsEmpty());
    EXPECT_TRUE(result.IsEmpty());
    // The pieces of the earlier path must go too, or a later rebuild would bring them back.
    for (const char* field : {parts.Drive, parts.Dir, parts.BaseName, parts.Ext}) {
        EXPECT_STREQ(field, "");
    }
}

TEST(PathPartsTest, AssignReturnsACopyAndCopiesAreIndependent) {
    PathParts parts;
    PathParts copy = parts.Assign("/a/b.txt");
    parts.SetExtension("NDX");
    EXPECT_STREQ(copy.FullPath, "/a/b.txt");
    EXPECT_STREQ(parts.FullPath, "/a/b.NDX");
    copy = parts;
    EXPECT_STREQ(copy.Ext, "NDX");
}

// DOS widths would have cut these into the name of another file.
TEST(PathPartsTest, LinuxLengthsSurviveWhole) {
    std::string dir = "/" + std::string(300, 'd') + "/" + std::string(200, 'e') + "/";
    std::string base(250, 'b');
    std::string ext = "." + std::string(40, 'x');
    // The pieces are 503, 250 and 41 characters long, 794 in all.
    PathParts parts((dir + base + ext).c_str());
    EXPECT_EQ(parts.Dir, dir);
    EXPECT_EQ(parts.BaseName, base);
    EXPECT_EQ(parts.Ext, ext);
    parts.SetExtension("CDF");
    EXPECT_EQ(parts.FullPath, dir + base + ".CDF");
}

TEST(PathPartsTest, OverlongInputIsCutNotOverrun) {
    std::string path = "/" + std::string(kLinuxPathMax * 2, 'a') + ".txt";
    PathParts parts(path.c_str());
    // One place of the width is the NUL's.
    EXPECT_EQ(std::string(parts.FullPath).size(), static_cast<size_t>(kLinuxPathMax - 1));
    EXPECT_LT(std::string(parts.BaseName).size(), static_cast<size_t>(kNameMax));
    // The added .CDF must not push the rebuilt path past its width.
    parts.SetExtension("CDF");
    EXPECT_LT(std::string(parts.FullPath).size(), static_cast<size_t>(kLinuxPathMax));
}

TEST(PathPartsTest, GettersCopyIntoTheCallersBuffer) {
    PathParts parts("/data/notes.CDF");
    char small[4];
    parts.GetBaseName(small, sizeof(small));
    EXPECT_STREQ(small, "not");
    char full[kLinuxPathMax];
    parts.GetFullPath(full, sizeof(full));
    EXPECT_STREQ(full, "/data/notes.CDF");
}

}  // namespace
