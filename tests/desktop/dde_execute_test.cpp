/*
 * Feeds texts in bracketed DDE command form to ParseDdeExecute and checks the commands it yields.
 * Texts that must be accepted go through Parse, which copies each DdeCommand into a local Parsed
 * that gtest can compare and print. Texts that must be refused are given to ParseDdeExecute
 * directly, because there the kind of the Status matters and not the commands.
 */
#include "platform/desktop/dde_execute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

struct Parsed {
    std::string Name;
    std::vector<std::string> Args;
};

std::vector<Parsed> Parse(std::string_view text) {
    std::vector<DdeCommand> commands;
    const Status status = ParseDdeExecute(text, &commands);
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failure the
    // commands found so far are still returned and compared.
    EXPECT_TRUE(status) << text << ": " << status.ToString();
    std::vector<Parsed> out;
    for (auto& c : commands) {
        out.push_back({c.Name, c.Args});
    }
    return out;
}

bool operator==(const Parsed& a, const Parsed& b) {
    return a.Name == b.Name && a.Args == b.Args;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Parsed. The
// angle brackets make empty arguments visible: A with two of them prints as A(<><>).
void PrintTo(const Parsed& p, std::ostream* os) {
    *os << p.Name << "(";
    for (const auto& a : p.Args) {
        *os << "<" << a << ">";
    }
    *os << ")";
}

TEST(DdeExecuteTest, WellFormedTexts) {
    using namespace std::string_literals;
    struct Case {
        std::string Text;
        std::vector<Parsed> Want;
    };
    // Each separating comma starts another argument, even an empty one: (,) gives two. Empty
    // parentheses give none, while a quoted empty string gives one.
    const Case cases[] = {
        {"[CreateGroup(Tools,TOOLS.GRP)]", {{"CreateGroup", {"Tools", "TOOLS.GRP"}}}},
        {"[ShowGroup(Tools)]", {{"ShowGroup", {"Tools"}}}},
        {"[AddItem(C:\\APP\\APP.EXE,My App,,,,,,,1)]",
         {{"AddItem", {"C:\\APP\\APP.EXE", "My App", "", "", "", "", "", "", "1"}}}},
        // Quoted arguments hold commas, parentheses, brackets and blanks.
        {"[CreateGroup(\"Tools (Win), [old]\")]", {{"CreateGroup", {"Tools (Win), [old]"}}}},
        {"[ShowGroup( \" a \" , 2 )]", {{"ShowGroup", {" a ", "2"}}}},
        {"[CreateGroup(\"\")]", {{"CreateGroup", {""}}}},
        // A quote inside an unquoted argument is an ordinary character.
        {"[AddItem(say\"hi\",x)]", {{"AddItem", {"say\"hi\"", "x"}}}},
        // Blanks around names and arguments; line breaks between commands.
        {" [ CreateGroup ( A , B ) ] \r\n\t[showgroup(A,1)]\n",
         {{"CreateGroup", {"A", "B"}}, {"showgroup", {"A", "1"}}}},
        {"[CreateGroup(A)][ShowGroup(A,1)][AddItem(X.EXE)]",
         {{"CreateGroup", {"A"}}, {"ShowGroup", {"A", "1"}}, {"AddItem", {"X.EXE"}}}},
        {"[Reload()]", {{"Reload", {}}}},
        {"[Reload]", {{"Reload", {}}}},
        {"[A(,)]", {{"A", {"", ""}}}},
        {"[A(x(y)]", {{"A", {"x(y"}}}},
        // Non-ASCII bytes pass; the text ends at its first NUL.
        {"[CreateGroup(Caf\xC3\xA9)]", {{"CreateGroup", {"Caf\xC3\xA9"}}}},
        {"[ShowGroup(A)]\0[junk"s, {{"ShowGroup", {"A"}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.Text), c.Want) << c.Text;
    }
}

TEST(DdeExecuteTest, MalformedTextsAreRefused) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a NUL. Without it the third text would end at its first
    // byte and merely repeat the empty case.
    const std::string cases[] = {
        "",
        " \r\n",
        "\0[ShowGroup(A)]"s,
        "CreateGroup(A)",
        "[CreateGroup(A)",
        "[CreateGroup(A]",
        "[CreateGroup(A))]",
        "[CreateGroup A]",
        "[(A)]",
        "[]",
        "[Create Group(A)]",
        "[Create_Group(A)]",
        "[CreateGroup(\"A)]",
        "[CreateGroup(\"A\"B)]",
        "[CreateGroup(A\nB)]",
        "[CreateGroup(\"A\tB\")]",
        "[CreateGroup(A)] junk",
        "[CreateGroup(A)],[ShowGroup(A)]",
    };
    for (const auto& text : cases) {
        std::vector<DdeCommand> commands;
        const Status status = ParseDdeExecute(text, &commands);
        EXPECT_EQ(status.GetKind(), Status::Kind::kDamaged) << text;
        EXPECT_FALSE(status.Message().empty()) << text;
    }
}

}  // namespace
