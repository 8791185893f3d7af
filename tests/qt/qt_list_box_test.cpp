#include "platform/qt/dialogs/qt_list_box.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The rows of `box`, as shown.
QStringList Rows(QtListBox& box) {
    box.Flush();
    QStringList rows;
    for (int i = 0; i < box.Count(); ++i) {
        rows << box.Text(i);
    }
    return rows;
}

void Add(QtListBox& box, const std::string& bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    box.AddEntry(bytes, ascii ? QString() : QString::fromUtf8(bytes.data(), bytes.size()));
}

TEST(QtListBoxTest, SortedRowsFollowTheCaseBlindOrderAndKeepEqualOnesInTurn) {
    // Texts that differ past sixteen bytes, punctuation between the cases
    // ('_' sorts after 'Z' but before 'a' folded up, after 'a' folded
    // down), a zero byte against a shorter text, equal texts in two cases,
    // and non-ASCII texts among ASCII ones.
    const std::vector<std::string> first = {
        "subject 0000000000 b",
        "Subject 0000000000 A",
        "_under",
        "apple",
        "Apple",
        std::string("ab\0c", 4),
        "ab",
        "\xC3\xA9t\xC3\xA9",
        "eta",
        "Zed",
        "APPLE",
        "",
    };
    const std::vector<std::string> later = {"apple", "\xC3\x89TE", "zz", "Ab"};
    QtListBox box(true);
    for (const std::string& s : first) {
        Add(box, s);
    }
    QStringList want;
    for (const std::string& s : first) {
        want << QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    auto caseBlind = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(want.begin(), want.end(), caseBlind);
    EXPECT_EQ(Rows(box), want);

    // Added once shown: each new one after every shown one not after it.
    for (const std::string& s : later) {
        Add(box, s);
        want << QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    std::stable_sort(want.begin(), want.end(), caseBlind);
    EXPECT_EQ(Rows(box), want);

    box.ClearEntries();
    EXPECT_EQ(box.Count(), 0);
}

TEST(QtListBoxTest, UnsortedRowsKeepTheOrderTheyCameIn) {
    QtListBox box(false);
    Add(box, "b");
    Add(box, "A");
    EXPECT_EQ(Rows(box), QStringList({"b", "A"}));
    Add(box, "\xC3\xA9");
    Add(box, "a");
    EXPECT_EQ(Rows(box), QStringList({"b", "A", QString::fromUtf8("\xC3\xA9"), "a"}));
}

}  // namespace
