/*
 * Checks the DOS helpers that need no drive: the test of a single name, two ways of reading a
 * path, the packing of dates and the mapping of system errors. Each test walks a table of inputs
 * and expected results and prints the input when a row fails. The two path readings differ on
 * purpose: `CanonicalDosPath` cuts names to 8.3 and raises their case, while `ParseDosPath` with
 * `FormatDosPath` keeps names as written. Both resolve "." and ".." and stop at the drive's root.
 */
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos/dos_date_time.h"
#include "platform/dos/dos_error.h"

namespace {

TEST(DosPathTest, DosNamesTable) {
    struct Case {
        const char* name;
        bool valid;
    };
    // A valid name has one to eight characters, then optionally a dot and one to three more.
    // Device names are refused whatever extension follows, but only as a whole: COM1 is a device,
    // COM10 is not.
    const Case cases[] = {
        {"SNIPVAUL.EXE", true},
        {"A", true},
        {"README", true},
        {"readme.txt", true},
        {"A.B", true},
        {"$X~1.#_!", true},
        {"\xC3\xA9T\xC3\xA9.TXT", true},
        // Cut by the installer: two such names could become one file.
        {"README-FIRST.TXT", false},
        {"LONGNAMEFILE.EXTENSION", false},
        {"A.TEXT", false},
        {"A.B.C", false},
        {"", false},
        {".EXE", false},
        {"A.", false},
        // Devices, with or without an extension, in any case.
        {"CON", false},
        {"nul.txt", false},
        {"Com1", false},
        {"LPT9.X", false},
        {"CLOCK$", false},
        {"COM0", true},
        {"COM10", true},
        {"CONS", true},
        // Characters no DOS name may hold.
        {"MY APP", false},
        {"A,B", false},
        {"A*", false},
        {"A?.TXT", false},
        {"C:A", false},
        {"A\\B", false},
        {"A/B", false},
        {"A=B", false},
        {"A\tB", false},
        {"A[1]", false},
        {"A|B", false},
        {"A\"B", false},
        {"A;B", false},
        {"A+B", false},
        {"A<B", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDosName(c.name), c.valid) << c.name;
    }
}

TEST(DosPathTest, CanonicalExpansionTable) {
    struct Case {
        const char* text;
        const char* canonical;
    };
    // A closing backslash is kept, except that the root has just the one. Cuts count bytes but
    // respect characters: `x` and four two-byte letters make nine bytes, and eight would split the
    // last letter, so seven remain. A component that ends up empty disappears.
    const Case cases[] = {
        // What the target check sees.
        {"C:", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:\\APP", "C:\\APP"},
        {"C:\\APP\\", "C:\\APP\\"},
        {"c:\\app", "C:\\APP"},
        {"C:\\APPLICATIONS", "C:\\APPLICAT"},
        {"C:\\APP\\..\\X", "C:\\X"},
        {"C:\\APP\\.\\X", "C:\\APP\\X"},
        {"C:APP", "C:\\APP"},  // the current directory is the root
        // 8.3 cuts and odd components.
        {"C:\\LONGFILENAME.TEXT", "C:\\LONGFILE.TEX"},
        {"C:\\A.B.C", "C:\\A.B"},
        {"C:\\APP.", "C:\\APP"},
        {"C:\\...\\X", "C:\\X"},
        {"C:\\\\APP", "C:\\APP"},
        {"C:/APP/", "C:\\APP\\"},
        {"C:\\..\\..\\APP", "C:\\APP"},
        {"C:\\APP\\..", "C:\\"},
        {"C:\\APP\\..\\", "C:\\"},
        {"C:\\x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "C:\\X\xC3\xA9\xC3\xA9\xC3\xA9"},  // no split
        {"C:\\.\xF0\x9F\x98\x80", "C:\\"},  // an extension too wide for its one character
        // Not a drive path.
        {"", ""},
        {"C", ""},
        {"1:\\APP", ""},
        {"\\APP", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanonicalDosPath(c.text), c.canonical) << c.text;
        // The expansion is itself canonical.
        std::string twice = CanonicalDosPath(CanonicalDosPath(c.text));
        EXPECT_EQ(twice, c.canonical) << c.text;
    }
}

TEST(DosPathTest, ParseKeepsNamesAndNeverClimbsAboveTheRoot) {
    struct Case {
        const char* text;
        const char* formatted;  // nullptr: refused
    };
    // Only the drive letter is raised to upper case. Doubled and closing separators vanish, and
    // names longer than 8.3 pass uncut.
    const Case cases[] = {
        {"c:\\Program Files\\MyApp.Config", "C:\\Program Files\\MyApp.Config"},
        {"A:\\SETUP\\..\\..\\..\\etc\\passwd", "A:\\etc\\passwd"},
        {"A:..\\..\\X", "A:\\X"},
        {"D:/a//b/./c/", "D:\\a\\b\\c"},
        {"D:", "D:\\"},
        {"/etc/passwd", nullptr},
        {"relative\\X", nullptr},
    };
    for (const Case& c : cases) {
        DosPath path;
        bool ok = ParseDosPath(c.text, &path);
        // Fatal, so that a path accepted by mistake is not compared with a null `formatted`.
        ASSERT_EQ(ok, c.formatted != nullptr) << c.text;
        if (ok) {
            EXPECT_EQ(FormatDosPath(path), c.formatted) << c.text;
        }
    }
    DosPath path;
    // The explicit length of 6 carries the zero byte and the `B` into the view. Without it the
    // text would end at `C:\A`, a good path, and the refusal would go untested.
    EXPECT_FALSE(ParseDosPath(std::string_view("C:\\A\0B", 6), &path));
}

TEST(DosDateTimeTest, PacksLocalTimeWithTwoSecondResolution) {
    struct Case {
        LocalTime time;
        uint16_t date;
        uint16_t clock;
        LocalTime back;
    };
    // The date holds years since 1980, month and day, so 1994 is stored as 14; the clock holds
    // seconds halved, so 59 becomes 29 and comes back as 58. Times outside the range are moved to
    // its nearest end, time of day included: 1970 gives the first moment of 1980, and 2200 the
    // last stamp of 2107.
    const Case cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0x0021, 0x0000, {1980, 1, 1, 0, 0, 0}},
        {{1994, 6, 15, 13, 45, 59},
         (14 << 9) | (6 << 5) | 15,
         (13 << 11) | (45 << 5) | 29,
         {1994, 6, 15, 13, 45, 58}},
        {{2107, 12, 31, 23, 59, 58},
         (127 << 9) | (12 << 5) | 31,
         (23 << 11) | (59 << 5) | 29,
         {2107, 12, 31, 23, 59, 58}},
        {{1970, 5, 5, 5, 5, 5}, 0x0021, 0x0000, {1980, 1, 1, 0, 0, 0}},
        {{2200, 1, 1, 0, 0, 0},
         (127 << 9) | (12 << 5) | 31,
         (23 << 11) | (59 << 5) | 29,
         {2107, 12, 31, 23, 59, 58}},
    };
    for (const Case& c : cases) {
        DosDateTime stamp = PackDosDateTime(c.time);
        EXPECT_EQ(stamp.Date, c.date) << c.time.Year;
        EXPECT_EQ(stamp.Time, c.clock) << c.time.Year;
        LocalTime back = UnpackDosDateTime(stamp);
        EXPECT_EQ(back.Year, c.back.Year);
        EXPECT_EQ(back.Month, c.back.Month);
        EXPECT_EQ(back.Day, c.back.Day);
        EXPECT_EQ(back.Hour, c.back.Hour);
        EXPECT_EQ(back.Minute, c.back.Minute);
        EXPECT_EQ(back.Second, c.back.Second);
    }
}

TEST(DosErrorTest, SystemErrorsMapOntoDosCodes) {
    // Many system errors share one DOS code, so the mapping cannot be reversed. ENOENT always
    // becomes "file not found", although the system also reports it for a missing folder.
    const std::pair<int, int> cases[] = {
        {0, kDosOk},
        {ENOENT, kDosFileNotFound},
        {ENOTDIR, kDosPathNotFound},
        {ENAMETOOLONG, kDosPathNotFound},
        {ELOOP, kDosPathNotFound},
        {EMFILE, kDosTooManyOpenFiles},
        {EACCES, kDosAccessDenied},
        {EPERM, kDosAccessDenied},
        {EROFS, kDosAccessDenied},
        {EISDIR, kDosAccessDenied},
        {EEXIST, kDosAccessDenied},
        {ETXTBSY, kDosAccessDenied},
        {ENOSPC, kDosAccessDenied},
        {EIO, kDosGeneralFailure},
    };
    for (const auto& [sys, dos] : cases) {
        EXPECT_EQ(DosErrorFromErrno(sys), dos) << sys;
    }
}

}  // namespace
