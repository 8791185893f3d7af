/*
 * Parses execute text in one forward pass of a shared Reader cursor. ParseDdeExecute cuts the text
 * at its first NUL and calls ReadCommand until the end; ReadCommand calls ReadArgument for each
 * item between parentheses. Each step leaves the cursor on the character the next one must
 * examine, and a failure passes up unchanged with the offset where the cursor stood.
 */
#include "platform/desktop/dde_execute.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsSpace(char c) {
    return IsBlank(c) || c == '\r' || c == '\n';
}

bool IsControl(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20 without
    // this cast.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A cursor over the execute text.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    // Has no bounds test. Callers advance only after seeing a character, since a cursor past the
    // end would no longer satisfy AtEnd.
    void Next() { ++at_; }
    size_t At() const { return at_; }
    // The text from `from` up to the cursor.
    std::string_view Since(size_t from) const { return text_.substr(from, at_ - from); }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text_[at_])) {
            ++at_;
        }
    }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(text_[at_])) {
            ++at_;
        }
    }
    bool Take(char c) {
        // Peek also gives NUL at the end, so AtEnd is needed to tell that from a real NUL byte.
        if (Peek() != c || AtEnd()) {
            return false;
        }
        ++at_;
        return true;
    }

  private:
    std::string_view text_;
    size_t at_ = 0;
};

Status Fail(const Reader& r, const char* what) {
    return Status::Failure(Status::Kind::kDamaged, "",
                           std::string(what) + " at offset " + std::to_string(r.At()));
}

// One argument, up to (not including) the ',' or ')' that ends it.
Status ReadArgument(Reader* r, std::string* arg) {
    arg->clear();
    r->SkipBlanks();
    if (r->Take('"')) {
        const size_t start = r->At();
        while (!r->AtEnd() && r->Peek() != '"') {
            if (IsControl(r->Peek())) {
                return Fail(*r, "control character in an argument");
            }
            r->Next();
        }
        arg->assign(r->Since(start));
        if (!r->Take('"')) {
            return Fail(*r, "unterminated quoted argument");
        }
        r->SkipBlanks();
        // The delimiter is looked at but not consumed; ReadCommand decides by it whether another
        // argument follows.
        if (r->Peek() != ',' && r->Peek() != ')') {
            return Fail(*r, "text after a quoted argument");
        }
        return Status::Ok();
    }
    const size_t start = r->At();
    while (!r->AtEnd() && r->Peek() != ',' && r->Peek() != ')') {
        if (IsControl(r->Peek())) {
            return Fail(*r, "control character in an argument");
        }
        r->Next();
    }
    if (r->AtEnd()) {
        return Fail(*r, "argument list without ')'");
    }
    std::string_view text = r->Since(start);
    // Leading blanks were skipped before the start was noted; trailing ones go here, and inner
    // ones stay.
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    arg->assign(text);
    return Status::Ok();
}

Status ReadCommand(Reader* r, DdeCommand* cmd) {
    if (!r->Take('[')) {
        return Fail(*r, "expected '['");
    }
    r->SkipBlanks();
    const size_t start = r->At();
    while (IsLetter(r->Peek())) {
        r->Next();
    }
    cmd->Name.append(r->Since(start));
    if (cmd->Name.empty()) {
        return Fail(*r, "expected a command name");
    }
    r->SkipBlanks();
    if (r->Take('(')) {
        r->SkipBlanks();
        // Only an immediate ')' means no arguments. [X(a,)] gives two, a and an empty one, because
        // the comma sends the loop round again.
        if (!r->Take(')')) {
            for (;;) {
                std::string arg;
                if (Status status = ReadArgument(r, &arg); !status) {
                    return status;
                }
                cmd->Args.push_back(std::move(arg));
                if (r->Take(')')) {
                    break;
                }
                // ReadArgument succeeds only in front of ',' or ')', so a comma is what remains to
                // be taken here.
                r->Take(',');
            }
        }
        r->SkipBlanks();
    }
    if (!r->Take(']')) {
        return Fail(*r, "expected ']'");
    }
    return Status::Ok();
}

}  // namespace

Status ParseDdeExecute(std::string_view text, std::vector<DdeCommand>* out) {
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    out->clear();
    Reader r(text);
    r.SkipSpace();
    // Blank text is a failure, so success means at least one command in *out.
    if (r.AtEnd()) {
        return Status::Failure(Status::Kind::kDamaged, "", "no command");
    }
    while (!r.AtEnd()) {
        DdeCommand cmd;
        if (Status status = ReadCommand(&r, &cmd); !status) {
            return status;
        }
        out->push_back(std::move(cmd));
        r.SkipSpace();
    }
    return Status::Ok();
}
