/*
 * Turns installation records into text and back, and names the folder a product's record lives in.
 * A record is a header line, a product line and then one line per entry, its fields parted by
 * tabs. Escape keeps tabs and line feeds out of the fields, so Split can cut a line before
 * Unescape restores each field. FormatRecordLine and ParseLine must agree on the word, order and
 * number of fields of each kind. ParseInstallRecord refuses bytes without the two opening lines
 * but merely counts later lines it cannot read.
 */
#include "installer/install_record.h"

#include <algorithm>

#include "platform/sha256.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// A line longer than this is damaged: no field of a real record comes near.
constexpr size_t kLineMax = 64 * 1024;

// Control bytes, DEL and '%' as %XX; every other byte as it is.
void Escape(std::string& out, std::string_view field) {
    // Unsigned, so that a byte such as 0xE9 is not taken for a negative number below 0x20. A tab,
    // 0x09, comes out as %09.
    for (unsigned char c : field) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Takes upper-case digits only, the ones in kHex; -1 stands for any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool Unescape(std::string_view field, std::string* out) {
    out->clear();
    out->reserve(field.size());  // never longer than its escaped form
    for (size_t i = 0; i < field.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        // Escape never leaves such a byte bare, so one found here means the line is damaged.
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
        if (c != '%') {
            *out += static_cast<char>(c);
            continue;
        }
        // Both digits must lie inside the field: "%4" fails here since 0 + 2 reaches its size of
        // 2, while "%41" passes.
        if (i + 2 >= field.size()) {
            return false;
        }
        const int hi = HexValue(field[i + 1]);
        const int lo = HexValue(field[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        *out += static_cast<char>(hi * 16 + lo);
        // Steps over the two digits; the loop's own increment passes the '%'.
        i += 2;
    }
    return true;
}

// Gives one field more than there are tabs, empty ones included, so even an empty line has a field
// 0. The views point into `line` and must not outlive it.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    fields.reserve(static_cast<size_t>(std::count(line.begin(), line.end(), '\t')) + 1);
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool Flag(std::string_view field, bool* out) {
    if (field != "0" && field != "1") {
        return false;
    }
    *out = field == "1";
    return true;
}

bool Number(std::string_view field, uint64_t max, uint64_t* out) {
    // Nineteen digits stay below 2^64, so the sum cannot overflow before it is compared with
    // `max`. A leading zero is refused, so each number has one spelling; "0" itself passes.
    if (field.empty() || field.size() > 19 || (field.size() > 1 && field[0] == '0')) {
        return false;
    }
    uint64_t n = 0;
    for (char c : field) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > max) {
        return false;
    }
    *out = n;
    return true;
}

bool IsSha256(std::string_view field) {
    if (field.size() != 64) {
        return false;
    }
    for (char c : field) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// A Linux path of a record: absolute, no NUL.
bool IsLinuxPath(std::string_view path) {
    return !path.empty() && path[0] == '/' && path.find('\0') == std::string_view::npos;
}

void Tab(std::string& out, std::string_view field) {
    out += '\t';
    Escape(out, field);
}

// The number of fields must match the kind exactly. On false `e` may be partly filled, so the
// caller has to discard it.
bool ParseLine(std::string_view line, RecordEntry* e) {
    const std::vector<std::string_view> f = Split(line);
    const std::string_view kind = f[0];
    auto text = [&f](size_t i, std::string* out) { return Unescape(f[i], out); };
    if (kind == "run" && f.size() == 2) {
        uint64_t t = 0;
        e->Type = RecordEntry::Kind::kRun;
        // The bound keeps the cast to int64_t from turning negative.
        if (!Number(f[1], INT64_MAX, &t)) {
            return false;
        }
        e->Time = static_cast<int64_t>(t);
        return true;
    }
    if (kind == "folder" && f.size() == 3) {
        e->Type = RecordEntry::Kind::kFolder;
        return text(1, &e->Dos) && text(2, &e->Linux) && IsLinuxPath(e->Linux);
    }
    if (kind == "left" && f.size() == 3) {
        e->Type = RecordEntry::Kind::kLeft;
        return text(1, &e->Dos) && text(2, &e->Linux) && IsLinuxPath(e->Linux);
    }
    if (kind == "writing" && f.size() == 4) {
        e->Type = RecordEntry::Kind::kWriting;
        return text(1, &e->Dos) && text(2, &e->Linux) && IsLinuxPath(e->Linux) &&
               Flag(f[3], &e->Replaces);
    }
    if (kind == "file" && f.size() == 6) {
        e->Type = RecordEntry::Kind::kFile;
        return text(1, &e->Dos) && text(2, &e->Linux) && IsLinuxPath(e->Linux) &&
               Number(f[3], UINT64_MAX / 2, &e->Size) && IsSha256(f[4]) && text(4, &e->Sha256) &&
               Flag(f[5], &e->Replaces);
    }
    if (kind == "ini" && f.size() == 9) {
        e->Type = RecordEntry::Kind::kIni;
        std::string before;
        uint64_t section = 0;
        // Field 8 is limited to kSectionAdded, the highest value of the enum, which makes the cast
        // below valid.
        if (!text(1, &e->Dos) || !text(2, &e->Linux) || !IsLinuxPath(e->Linux) ||
            !text(3, &e->Section) || !text(4, &e->Key) || e->Key.empty() || !text(5, &before) ||
            !text(6, &e->Value) || !Flag(f[7], &e->NewFile) ||
            !Number(f[8], RecordEntry::kSectionAdded, &section)) {
            return false;
        }
        e->NewSection = static_cast<RecordEntry::SectionChange>(section);
        // The leading '=' tells a value from no value: "-" means the key was absent, "=-" that it
        // held "-", and "=" that it was empty.
        if (before == "-") {
            e->Before.reset();
        } else if (!before.empty() && before[0] == '=') {
            e->Before = before.substr(1);
        } else {
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace

std::string RecordStart(std::string_view product) {
    std::string out(kRecordHeader);
    out += "\nproduct";
    Tab(out, product);
    out += '\n';
    return out;
}

std::string FormatRecordLine(const RecordEntry& e) {
    std::string out;
    // Room for the fields unescaped, the names, tabs and numbers: one
    // allocation for all but lines full of escapes.
    out.reserve(e.Dos.size() + e.Linux.size() + e.Sha256.size() + e.Section.size() + e.Key.size() +
                (e.Before ? e.Before->size() : 0) + e.Value.size() + 48);
    switch (e.Type) {
        case RecordEntry::Kind::kRun:
            out = "run\t";
            // A negative time is written as 0, because Number accepts no sign and the line would
            // be lost on reading.
            out += std::to_string(e.Time < 0 ? 0 : e.Time);
            break;
        case RecordEntry::Kind::kFolder:
            out = "folder";
            Tab(out, e.Dos);
            Tab(out, e.Linux);
            break;
        case RecordEntry::Kind::kLeft:
            out = "left";
            Tab(out, e.Dos);
            Tab(out, e.Linux);
            break;
        case RecordEntry::Kind::kWriting:
            out = "writing";
            Tab(out, e.Dos);
            Tab(out, e.Linux);
            out += e.Replaces ? "\t1" : "\t0";
            break;
        case RecordEntry::Kind::kFile:
            out = "file";
            Tab(out, e.Dos);
            Tab(out, e.Linux);
            out += '\t';
            out += std::to_string(e.Size);
            Tab(out, e.Sha256);
            out += e.Replaces ? "\t1" : "\t0";
            break;
        case RecordEntry::Kind::kIni:
            out = "ini";
            Tab(out, e.Dos);
            Tab(out, e.Linux);
            Tab(out, e.Section);
            Tab(out, e.Key);
            // The mark goes before the earlier value so that ParseLine can tell an empty value
            // from an absent key.
            if (e.Before) {
                out += "\t=";
                Escape(out, *e.Before);
            } else {
                out += "\t-";
            }
            Tab(out, e.Value);
            out += e.NewFile ? "\t1" : "\t0";
            out += '\t';
            out += std::to_string(static_cast<int>(e.NewSection));
            break;
    }
    out += '\n';
    return out;
}

// Builds the result in a local record, so `out` is untouched when the bytes are refused.
Status ParseInstallRecord(std::string_view bytes, InstallRecord* out) {
    const auto damaged = [](const char* why) {
        return Status::Failure(Status::Kind::kDamaged, std::string(), why);
    };
    InstallRecord r;
    size_t start = 0;
    size_t number = 0;
    while (start < bytes.size()) {
        const size_t nl = bytes.find('\n', start);
        // A last line without its line feed is not parsed even if it looks whole, since its final
        // field may be missing bytes.
        if (nl == std::string_view::npos) {
            r.CutShort = true;
            break;
        }
        const std::string_view line = bytes.substr(start, nl - start);
        start = nl + 1;
        ++number;
        if (number == 1) {
            if (line != kRecordHeader) {
                return damaged("not an installation record");
            }
            continue;
        }
        if (number == 2) {
            const std::vector<std::string_view> f = Split(line);
            if (f.size() != 2 || f[0] != "product" || !Unescape(f[1], &r.Product) ||
                r.Product.empty()) {
                return damaged("the record names no product");
            }
            continue;
        }
        RecordEntry e;
        // The length is tested first, so an overlong line is never split. `e` is new for each
        // line, and nothing of a failed one carries over.
        if (line.size() > kLineMax || !ParseLine(line, &e)) {
            ++r.Damaged;
            continue;
        }
        r.Entries.push_back(std::move(e));
    }
    // Fewer than two whole lines were read. No bytes at all give the first message; a header
    // alone, or a piece of one without a line feed, gives the second.
    if (number < 2) {
        return damaged(number == 0 && !r.CutShort ? "the record is empty"
                                                  : "the record names no product");
    }
    *out = std::move(r);
    return Status::Ok();
}

std::string RecordFolderName(std::string_view product) {
    std::string slug;
    for (char c : product) {
        // Tested before a character is added, so the slug stops at 32 bytes and the whole name at
        // 32 + 1 + 16 = 49.
        if (slug.size() >= 32) {
            break;
        }
        char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) {
            slug += l;
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    if (slug.empty()) {
        slug = "product";
    }
    // The hash is taken of the unchanged name, so "App" and "APP", which share the slug "app", get
    // different digits. Changing the slug or the hash would make the installer miss the folders of
    // existing records.
    return slug + "-" + Sha256Hex(product).substr(0, 16);
}
