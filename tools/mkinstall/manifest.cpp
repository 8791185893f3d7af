/*
 * Converts a text manifest into the script's records and writes stored records back as such text.
 * Both directions share one field table per kind of section: the parser looks a key up and calls
 * its setter, and the dump walks the table in order and calls the getters. ParseManifest goes line
 * by line, applies keys to the entry opened last and stops at the first fault with the name and
 * line. FormatManifest wraps stored records in the parser's entry types, works out the list
 * settings from the stored lists, and writes items directly after their group, where the parser
 * expects them.
 */
#include "tools/mkinstall/manifest.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/dos/dos_date_time.h"
#include "script/byte_channel.h"
#include "script/compare_no_case.h"
#include "script/ini_entry_list.h"
#include "script/object_stream.h"
#include "script/script_format.h"
#include "script/sorted_list.h"
#include "tools/mkinstall/manifest_text.h"
#include "tools/mkinstall/refused.h"
#include "tools/mkinstall/script_builder.h"

namespace {

// Limit in bytes for a text value, measured after ParseText has read it and not on the text as
// typed in the manifest.
constexpr size_t kMaxText = 65535;

// One key of a section: how a value sets it, and how dump writes it (no
// text: the key is not written).
template <class R>
struct Field {
    // Spelled exactly as NormalizeWords returns it, because SetField compares for plain equality
    // with a key that has been through that function.
    const char* Key;
    // Reports only what is wrong with the value; SetField puts the key in front and ParseManifest
    // the file name and line.
    std::function<Status(R&, std::string_view)> Set;
    // No value leaves the key out of the dump, whereas an empty string still writes the key with
    // nothing after the equals sign.
    std::function<std::optional<std::string>(const R&)> Get;
};

// The order of the fields is the order in which a dump writes them; parsing accepts the keys in
// any order.
template <class R>
using FieldTable = std::vector<Field<R>>;

// Accessors from a section's entry to the script field a key names.
template <class R, class T>
using Access = std::function<T&(R&)>;

// A text field. The accessor wants a mutable record, so the getter casts const away to share it
// with the setter, and then does no more than read through it.
template <class R>
Field<R> Text(const char* key, Access<R, ScriptString> at) {
    return {key,
            [at](R& r, std::string_view v) -> Status {
                std::string text;
                if (Status status = ParseText(v, &text); !status) {
                    return status;
                }
                // Checked before the field is touched, so a text that is too long leaves the old
                // value in place.
                if (text.size() > kMaxText) {
                    return Refused("text longer than 65535 bytes");
                }
                at(r).Set(text);
                return Status::Ok();
            },
            [at](const R& r) {
                return std::optional<std::string>(FormatText(at(const_cast<R&>(r)).View()));
            }};
}

// A numeric field limited to low..high. The bounds are int64_t so that one type holds both
// INT32_MIN and UINT32_MAX. They must lie within T, because the setter's cast to T has no check of
// its own: an int16_t field given a high of 40000 would accept numbers it cannot store.
template <class R, class T>
Field<R> Integer(const char* key, Access<R, T> at, int64_t low, int64_t high) {
    return {key,
            [at, low, high](R& r, std::string_view v) -> Status {
                std::optional<int64_t> n = ParseInteger(v, low, high);
                if (!n) {
                    return Refused("expected a number from " + std::to_string(low) + " to " +
                                   std::to_string(high));
                }
                at(r) = static_cast<T>(*n);
                return Status::Ok();
            },
            [at](const R& r) {
                return std::optional<std::string>(
                    std::to_string(static_cast<int64_t>(at(const_cast<R&>(r)))));
            }};
}

// A yes/no field kept as the byte ParseFlag returns, not reduced to true or false, so a number
// such as 2 is stored as 2.
template <class R>
Field<R> Flag(const char* key, Access<R, uint8_t> at) {
    return {
        key,
        [at](R& r, std::string_view v) -> Status {
            std::optional<uint8_t> f = ParseFlag(v);
            if (!f) {
                return Refused("expected yes, no or a number from 0 to 255");
            }
            at(r) = *f;
            return Status::Ok();
        },
        [at](const R& r) { return std::optional<std::string>(FormatFlag(at(const_cast<R&>(r)))); }};
}

// A field holding a numeric code that the manifest writes as a word. Setter and getter capture the
// same kind and base, since a code formatted with one base and parsed with another could come back
// as a different code.
template <class R>
Field<R> Code(const char* key, CodeKind kind, int base, Access<R, int16_t> at) {
    return {key,
            [at, kind, base](R& r, std::string_view v) -> Status {
                std::optional<int16_t> c = ParseCode(kind, base, v);
                if (!c) {
                    return Refused("unknown code '" + std::string(v) + "'");
                }
                at(r) = *c;
                return Status::Ok();
            },
            [at, kind, base](const R& r) {
                return std::optional<std::string>(FormatCode(kind, base, at(const_cast<R&>(r))));
            }};
}

// Writes the settings in the syntax ParseList reads. Limit 10, delta 5 and a sorted list give
// "limit 10, delta 5, duplicates ", the flag's text, then ", order sorted".
std::string FormatList(const ListSettings& s) {
    return "limit " + std::to_string(s.Limit) + ", delta " + std::to_string(s.Delta) +
           ", duplicates " + FormatFlag(s.Duplicates) +
           (s.Sorted ? ", order sorted" : ", order as listed");
}

// Reads comma-separated settings in any order. A setting that is not mentioned keeps the value *s
// already had, and a fault in a later part leaves the earlier parts applied.
Status ParseList(std::string_view v, ListSettings* s) {
    size_t start = 0;
    // The test is <= so that the part after the last comma is visited too, even when it is empty.
    // For "limit 5, order sorted" (21 characters) the first comma is at 7, so start becomes 8; the
    // second search finds none, the rest is taken, and start becomes 22, which ends the loop.
    while (start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string part = NormalizeWords(v.substr(start, comma - start));
        start = comma == std::string_view::npos ? v.size() + 1 : comma + 1;
        // Tolerates an empty value, a trailing comma and doubled commas.
        if (part.empty()) {
            continue;
        }
        // Only the first blank divides the setting from its value, so "order as listed" gives the
        // word "order" and the value "as listed".
        size_t blank = part.find(' ');
        std::string word = part.substr(0, blank);
        std::string value = blank == std::string::npos ? "" : part.substr(blank + 1);
        if (word == "limit" || word == "delta") {
            std::optional<int64_t> n = ParseInteger(value, INT16_MIN, INT16_MAX);
            if (!n) {
                return Refused(word + " needs a number from -32768 to 32767");
            }
            (word == "limit" ? s->Limit : s->Delta) = static_cast<int16_t>(*n);
        } else if (word == "duplicates") {
            std::optional<uint8_t> f = ParseFlag(value);
            if (!f) {
                return Refused("duplicates needs yes or no");
            }
            s->Duplicates = *f;
        } else if (word == "order") {
            if (value != "sorted" && value != "as listed") {
                return Refused("order is 'sorted' or 'as listed'");
            }
            s->Sorted = value == "sorted";
        } else {
            return Refused("unknown list setting '" + word + "'");
        }
    }
    return Status::Ok();
}

// A list's settings as one field. The value is parsed straight into the entry, so settings it
// leaves out keep what the entry held before.
template <class R>
Field<R> List(const char* key, Access<R, ListSettings> at) {
    return {
        key, [at](R& r, std::string_view v) -> Status { return ParseList(v, &at(r)); },
        [at](const R& r) { return std::optional<std::string>(FormatList(at(const_cast<R&>(r)))); }};
}

// --- the sections ---

const FieldTable<Manifest>& SetupFields() {
    using M = Manifest;
    // Built once, on the first call, and shared by later calls; the callers get a reference to it
    // and must not expect a fresh table.
    static const FieldTable<M> table = [] {
        FieldTable<M> t;
        // Turns a member of ScriptRoot into an accessor that starts from the manifest. It returns
        // auto& because the setters assign through the result: it has to be the field itself and
        // not a copy.
        auto root = [](auto member) {
            return [member](M & m) -> auto& {
                return (*m.Root).*member;
            };
        };
        t.push_back(Text<M>("banner title", root(&ScriptRoot::BannerTitle)));
        t.push_back(Text<M>("message caption", root(&ScriptRoot::MessageCaption)));
        t.push_back(Text<M>("product name", root(&ScriptRoot::ProductName)));
        t.push_back(Text<M>("banner footer", root(&ScriptRoot::BannerFooter)));
        t.push_back(Text<M>("readme", root(&ScriptRoot::ReadMeText)));
        t.push_back(Text<M>("target dir", root(&ScriptRoot::TargetDir)));
        // The source directory is held by the manifest and not by ScriptRoot, so the root helper
        // cannot reach it.
        t.push_back(Text<M>("source dir", [](M& m) -> ScriptString& { return m.SourceDir; }));
        t.push_back(Integer<M, uint8_t>("header byte", root(&ScriptRoot::HeaderByte), 0, 255));
        t.push_back(Integer<M, int16_t>("optional groups", root(&ScriptRoot::OptionalGroupCount),
                                        INT16_MIN, INT16_MAX));
        for (int k = 0; k < 3; ++k) {
            static const char* const kKeys[] = {"optional text 1", "optional text 2",
                                                "optional text 3"};
            // k is captured by value because the accessor outlives the loop. Keys count from 1 and
            // the array from 0: "optional text 1" is OptionalText[0].
            t.push_back(Text<M>(kKeys[k], [k](M& m) -> ScriptString& {
                return m.Root->OptionalText[static_cast<size_t>(k)];
            }));
        }
        t.push_back(
            Code<M>("finish", CodeKind::kFinishMode, kFinishQuit, root(&ScriptRoot::FinishMode)));
        t.push_back(Text<M>("finish program", root(&ScriptRoot::FinishProgram)));
        t.push_back(Code<M>("finish program base", CodeKind::kLocation, kFinishProgramKindBase,
                            root(&ScriptRoot::FinishProgramKind)));
        t.push_back(Text<M>("finish argument", root(&ScriptRoot::FinishArgument)));
        t.push_back(Code<M>("finish argument base", CodeKind::kLocation, kFinishArgumentKindBase,
                            root(&ScriptRoot::FinishArgumentKind)));
        t.push_back(Flag<M>("ask group name", root(&ScriptRoot::AskGroupName)));
        // These settings also belong to the manifest itself, one for each top-level list. The
        // items have no entry here, because each group carries its own settings under "item list".
        t.push_back(List<M>("disk list", [](M& m) -> ListSettings& { return m.DiskList; }));
        t.push_back(List<M>("file list", [](M& m) -> ListSettings& { return m.FileList; }));
        t.push_back(List<M>("group list", [](M& m) -> ListSettings& { return m.GroupList; }));
        t.push_back(List<M>("ini list", [](M& m) -> ListSettings& { return m.IniList; }));
        return t;
    }();
    return table;
}

// The counterpart of the root helper for entries that hold their script record in Record. It too
// returns a reference to the field, so that a setter changes the record in place.
template <class R, class Rec>
auto Rec_(auto member) {
    return [member](R & r) -> auto& {
        return (*r.Record).*member;
    };
}

const FieldTable<ManifestDisk>& DiskFields() {
    using R = ManifestDisk;
    static const FieldTable<R> table = {
        Text<R>("id", Rec_<R, ScriptDisk>(&ScriptDisk::DiskId)),
        Text<R>("prompt", Rec_<R, ScriptDisk>(&ScriptDisk::DiskPrompt)),
    };
    return table;
}

// Most of these keys fill the ScriptFile record. The last three, from, compress and last char, set
// members of the manifest entry instead, and their getters return no value, so WriteSection skips
// them.
const FieldTable<ManifestFile>& FileFields() {
    using R = ManifestFile;
    static const FieldTable<R> table = [] {
        FieldTable<R> t = {
            Text<R>("name", Rec_<R, ScriptFile>(&ScriptFile::SourceName)),
            Text<R>("description", Rec_<R, ScriptFile>(&ScriptFile::Description)),
            Text<R>("disk", Rec_<R, ScriptFile>(&ScriptFile::DiskId)),
            Text<R>("subdir", Rec_<R, ScriptFile>(&ScriptFile::SourceSubdir)),
            Integer<R, int32_t>("size", Rec_<R, ScriptFile>(&ScriptFile::Size), INT32_MIN,
                                INT32_MAX),
            Integer<R, uint32_t>("extra", Rec_<R, ScriptFile>(&ScriptFile::Extra), 0, UINT32_MAX),
            Code<R>("condition", CodeKind::kCondition, kGroupRequired,
                    Rec_<R, ScriptFile>(&ScriptFile::Group)),
            Code<R>("dest", CodeKind::kLocation, kDestKindBase,
                    Rec_<R, ScriptFile>(&ScriptFile::DestKind)),
            Text<R>("dest dir", Rec_<R, ScriptFile>(&ScriptFile::DestSubdir)),
        };
        // Keys of the build only; a dump has no real files to name.
        t.push_back({"from",
                     [](R& r, std::string_view v) -> Status { return ParseText(v, &r.From); },
                     [](const R&) { return std::optional<std::string>(); }});
        t.push_back({"compress",
                     [](R& r, std::string_view v) -> Status {
                         std::optional<uint8_t> f = ParseFlag(v);
                         // ParseFlag also takes numbers up to 255, but the result here is a plain
                         // yes or no, so anything above 1 is refused instead of being quietly read
                         // as one of the two.
                         if (!f || *f > 1) {
                             return Refused("expected yes or no");
                         }
                         r.Compress = *f == 1;
                         return Status::Ok();
                     },
                     [](const R&) { return std::optional<std::string>(); }});
        t.push_back({"last char",
                     [](R& r, std::string_view v) -> Status {
                         std::string text;
                         if (Status status = ParseText(v, &text); !status) {
                             return status;
                         }
                         // Counts the bytes left after ParseText, so an empty value is refused as
                         // well as a longer one.
                         if (text.size() != 1) {
                             return Refused("expected one character");
                         }
                         // Going through unsigned char keeps a byte such as 0xE9 at 233 where
                         // plain char is signed and would give -23.
                         r.LastChar = static_cast<unsigned char>(text[0]);
                         return Status::Ok();
                     },
                     [](const R&) { return std::optional<std::string>(); }});
        return t;
    }();
    return table;
}

// Fields of the group itself. Its items come in [item] sections of their own, but the settings of
// the list that holds them are given here.
const FieldTable<ManifestGroup>& GroupFields() {
    using R = ManifestGroup;
    static const FieldTable<R> table = {
        Text<R>("name", Rec_<R, ScriptGroup>(&ScriptGroup::Name)),
        Text<R>("file", Rec_<R, ScriptGroup>(&ScriptGroup::GroupFile)),
        Code<R>("show", CodeKind::kShowCode, 201, Rec_<R, ScriptGroup>(&ScriptGroup::ShowCode)),
        Code<R>("condition", CodeKind::kCondition, kGroupRequired,
                Rec_<R, ScriptGroup>(&ScriptGroup::Condition)),
        List<R>("item list", [](R& r) -> ListSettings& { return r.ItemList; }),
    };
    return table;
}

const FieldTable<ManifestItem>& ItemFields() {
    using R = ManifestItem;
    using P = ScriptProgramItem;
    // Shortens the plain text fields. The field it returns holds its own copy of the member
    // pointer, so the table does not depend on this local lambda after it is built.
    auto text = [](const char* key, ScriptString ProgramItem::*member) {
        return Text<R>(key, [member](R& r) -> ScriptString& { return (*r.Record).*member; });
    };
    static const FieldTable<R> table = {
        text("name", &ProgramItem::Name),
        text("title", &ProgramItem::Title),
        text("command", &ProgramItem::CommandLine),
        Code<R>("command base", CodeKind::kItemLocation, kCommandKindBase,
                Rec_<R, P>(&P::CommandKind)),
        Text<R>("argument", Rec_<R, P>(&P::Argument)),
        Code<R>("argument base", CodeKind::kItemLocation, kArgumentKindBase,
                Rec_<R, P>(&P::ArgumentKind)),
        text("work dir", &ProgramItem::WorkDir),
        Code<R>("work dir base", CodeKind::kItemLocation, kWorkDirKindBase,
                Rec_<R, P>(&P::WorkDirKind)),
        text("icon", &ProgramItem::IconFile),
        Code<R>("icon base", CodeKind::kItemLocation, kIconKindBase, Rec_<R, P>(&P::IconKind)),
        Integer<R, uint8_t>(
            "icon index", [](R& r) -> uint8_t& { return r.Record->IconIndex; }, 0, 255),
        Integer<R, int16_t>(
            "x", [](R& r) -> int16_t& { return r.Record->X; }, INT16_MIN, INT16_MAX),
        Integer<R, int16_t>(
            "y", [](R& r) -> int16_t& { return r.Record->Y; }, INT16_MIN, INT16_MAX),
        Integer<R, uint16_t>(
            "hot key", [](R& r) -> uint16_t& { return r.Record->HotKey; }, 0, UINT16_MAX),
        Flag<R>("minimized", [](R& r) -> uint8_t& { return r.Record->Minimized; }),
        Code<R>("condition", CodeKind::kCondition, kItemRequired, Rec_<R, P>(&P::Condition)),
    };
    return table;
}

// The file and the value each have a location code beside their text, and each code has its own
// base constant, so the two bases must not be swapped.
const FieldTable<ManifestIni>& IniFields() {
    using R = ManifestIni;
    using E = ScriptIniEntry;
    static const FieldTable<R> table = {
        Text<R>("file", Rec_<R, E>(&E::IniFile)),
        Code<R>("file base", CodeKind::kLocation, kIniFileKindBase, Rec_<R, E>(&E::IniFileKind)),
        Text<R>("section", Rec_<R, E>(&E::Section)),
        Text<R>("key", Rec_<R, E>(&E::Key)),
        Text<R>("value", Rec_<R, E>(&E::Value)),
        Code<R>("value base", CodeKind::kLocation, kValueKindBase, Rec_<R, E>(&E::ValueKind)),
    };
    return table;
}

// --- parsing ---

enum class Section { kNone, kSetup, kDisk, kFile, kGroup, kItem, kIni };

// Sets the field `key` names; a failure ("key: fault") when the key is
// unknown or the value is bad.
template <class R>
Status SetField(const FieldTable<R>& table, R& r, const std::string& key, std::string_view value) {
    // A linear search that stops at the first match, so a key listed twice in a table would never
    // reach its second field.
    for (const Field<R>& f : table) {
        if (key == f.Key) {
            if (Status status = f.Set(r, value); !status) {
                // A bad x value becomes "x: expected a number from -32768 to 32767", to which
                // ParseManifest adds the manifest's name and the line.
                return Refused(key + ": " + status.Message());
            }
            return Status::Ok();
        }
    }
    return Refused("unknown key '" + key + "'");
}

// Removes blanks and tabs from both ends without copying: the result points into the caller's text
// and lives no longer than that. Carriage returns are not removed, so ParseManifest strips them
// first.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

// Fills *out in a single pass. It is reset first, so nothing survives from an earlier parse, but
// after a failure it holds whatever was read before the faulty line and should not be used.
Status ParseManifest(std::string_view text, const std::string& name, Manifest* out) {
    *out = Manifest();
    // Editors that save UTF-8 may put a byte-order mark first; it is not text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    Section section = Section::kNone;
    // The other sections append an entry each time they occur, while [setup] fills the manifest
    // itself, so a second one would overwrite the first.
    bool seen_setup = false;
    // Keys seen in the current section: a few dozen at most, so a list
    // (kept from section to section) rather than a tree node a key.
    std::vector<std::string> keys;
    int line_no = 0;
    // Captures line_no by reference, so a message carries the line being read when it is called.
    // Lines count from 1, and blank and comment lines are counted too.
    auto fail = [&](const std::string& what) {
        return Refused(name + ":" + std::to_string(line_no) + ": " + what);
    };
    size_t pos = 0;
    // A last line without a newline is still handled, and a final newline does not produce an
    // extra empty line: "a\nb" and "a\nb\n" both give two lines.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++line_no;
        // Removes the carriage return of a CRLF line ending. It has to go before Trim, which would
        // otherwise stop at it and leave the blanks in front of it.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = Trim(line);
        // Only the first character is examined, so a ';' or '#' further along does not start a
        // comment at this point.
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // A lone "[" fails here as well, since its last character is the same bracket. Past
            // this test the line has at least two characters, so size() - 2 below cannot wrap
            // around.
            if (line.back() != ']') {
                return fail("a section header ends with ']'");
            }
            std::string s = NormalizeWords(line.substr(1, line.size() - 2));
            // A new header starts a new set of keys, even when it repeats the kind of section
            // before it: two [file] sections may both give "name".
            keys.clear();
            // Called before an entry is added, so a list may reach the limit and the next header
            // is refused. The number in the message is written out by hand and has to follow
            // kMaxListItems.
            auto full = [&](size_t count, const char* what) {
                if (count >= static_cast<size_t>(kMaxListItems)) {
                    return fail(std::string("more than 16380 ") + what);
                }
                return Status::Ok();
            };
            if (s == "setup") {
                if (seen_setup) {
                    return fail("a second [setup] section");
                }
                seen_setup = true;
                section = Section::kSetup;
            } else if (s == "disk") {
                if (Status status = full(out->Disks.size(), "disks"); !status) {
                    return status;
                }
                out->Disks.emplace_back();
                // The line of the header, not of any key that follows it, is kept with the entry.
                out->Disks.back().Line = line_no;
                section = Section::kDisk;
            } else if (s == "file") {
                if (Status status = full(out->Files.size(), "files"); !status) {
                    return status;
                }
                out->Files.emplace_back();
                out->Files.back().Line = line_no;
                section = Section::kFile;
            } else if (s == "group") {
                if (Status status = full(out->Groups.size(), "groups"); !status) {
                    return status;
                }
                out->Groups.emplace_back();
                out->Groups.back().Line = line_no;
                section = Section::kGroup;
            } else if (s == "item") {
                // An item joins the group opened last, whatever came in between: after [group] and
                // then [file], an [item] still belongs to that group. Only a manifest with no
                // group so far is refused.
                if (out->Groups.empty()) {
                    return fail("an [item] before any [group]");
                }
                if (Status status = full(out->Groups.back().Items.size(), "items in one group");
                    !status) {
                    return status;
                }
                out->Groups.back().Items.emplace_back();
                out->Groups.back().Items.back().Line = line_no;
                section = Section::kItem;
            } else if (s == "ini") {
                if (Status status = full(out->IniEntries.size(), "INI entries"); !status) {
                    return status;
                }
                out->IniEntries.emplace_back();
                out->IniEntries.back().Line = line_no;
                section = Section::kIni;
            } else {
                // Quotes the header as it was typed, not the normalized form it was compared in.
                return fail("unknown section [" + std::string(line.substr(1, line.size() - 2)) +
                            "]");
            }
            continue;
        }
        // The first equals sign divides the line, so a value may contain more of them: "command =
        // a=b" gives the value "a=b".
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            return fail("expected 'key = value' or a [section]");
        }
        std::string key = NormalizeWords(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        if (key.empty()) {
            return fail("a key is missing before '='");
        }
        // Guarantees that the switch below has an entry to work on: a section's entry is created
        // with its header, so back() is never called on an empty list.
        if (section == Section::kNone) {
            return fail("'" + key + "' before any [section]");
        }
        // Without this the later value would silently replace the earlier one. The comparison uses
        // normalized keys, so two spellings that normalize alike count as the same key.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            return fail("'" + key + "' given twice in one section");
        }
        keys.push_back(key);
        Status status;
        // The section chooses both the table and the entry, and the two must agree. Keys go to the
        // newest entry of their kind, which the latest header has just added.
        switch (section) {
            case Section::kSetup:
                status = SetField(SetupFields(), *out, key, value);
                break;
            case Section::kDisk:
                status = SetField(DiskFields(), out->Disks.back(), key, value);
                break;
            case Section::kFile:
                status = SetField(FileFields(), out->Files.back(), key, value);
                break;
            case Section::kGroup:
                status = SetField(GroupFields(), out->Groups.back(), key, value);
                break;
            case Section::kItem:
                status = SetField(ItemFields(), out->Groups.back().Items.back(), key, value);
                break;
            case Section::kIni:
                status = SetField(IniFields(), out->IniEntries.back(), key, value);
                break;
            case Section::kNone:
                break;
        }
        if (!status) {
            return fail(status.Message());
        }
    }
    return Status::Ok();
}

// --- dumping ---

namespace {

// Writes one section, with a blank line before its header, in the form ParseManifest reads.
template <class R>
void WriteSection(std::string* out, const char* header, const FieldTable<R>& table, const R& r) {
    *out += "\n[";
    *out += header;
    *out += "]\n";
    for (const Field<R>& f : table) {
        std::optional<std::string> v = f.Get(r);
        if (!v) {
            continue;
        }
        *out += f.Key;
        // Avoids a trailing blank after the equals sign. The key is still written, so the reader
        // can see that the field is empty and not missing.
        if (v->empty()) {
            *out += " =\n";
        } else {
            *out += " = ";
            *out += *v;
            *out += '\n';
        }
    }
}

// The duplicates byte as stored (any nonzero value allows duplicates), which
// the list only answers as a flag: the last byte of the list's body.
template <class List>
uint8_t StoredDuplicates(const List& list) {
    // The whole list is written to memory just to look at its final byte. This holds only as long
    // as List::Write puts the duplicates byte last; anything written after it would be taken for
    // the flag.
    MemorySink sink;
    ObjectStream stream(sink, MkinstallTypes());
    list.Write(stream);
    // The stream is flushed before the bytes are examined. If that fails or nothing was written,
    // the plain yes/no answer is used, which loses only the exact nonzero value.
    if (!stream.Flush() || sink.Bytes().empty()) {
        return list.Duplicates() ? 1 : 0;
    }
    return static_cast<uint8_t>(sink.Bytes().back());
}

// The settings that give back a stored list: sorted when its stored order is
// what sorting its items gives and no duplicate is refused.
template <class List, class KeyFn, class CompareFn>
ListSettings SettingsOf(const List& list, KeyFn key, CompareFn compare) {
    ListSettings s;
    s.Limit = list.Limit();
    s.Delta = list.Delta();
    s.Duplicates = StoredDuplicates(list);
    // Sorted is only ever cleared here, so a "sorted" result comes from its initial value in
    // ListSettings. A list with no items or one has no neighbours to compare and keeps that value.
    for (int i = 1; i < list.Count() && s.Sorted; ++i) {
        int c = compare(key(list.At(i - 1)), key(list.At(i)));
        // Equal neighbours matter only when duplicates are refused. Take A, b, B compared without
        // regard to case: with duplicates allowed the list counts as sorted, and without them it
        // is dumped "as listed", because b and B compare as 0.
        if (c > 0 || (c == 0 && !list.Duplicates())) {
            s.Sorted = false;
        }
    }
    return s;
}

// The Stamp as the local date and time it packs: "YYYY-MM-DD HH:MM:SS".
std::string StampText(uint32_t stamp) {
    // The date is in the upper 16 bits and the time in the lower. For 0x1E6E6000 the date 0x1E6E
    // has year 15 after 1980, month 3 and day 14, and the time 0x6000 has hour 12, which gives
    // "1995-03-14 12:00:00".
    DosDateTime packed;
    packed.Date = static_cast<uint16_t>(stamp >> 16);
    packed.Time = static_cast<uint16_t>(stamp & 0xFFFF);
    const LocalTime t = UnpackDosDateTime(packed);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second);
    return text;
}

// Names that differ only in case compare as equal, which decides both the order and what
// SettingsOf regards as a duplicate.
int CompareText(std::string_view a, std::string_view b) {
    return CompareNoCase(a, b);
}

// Takes pointers because an INI entry is ordered by CompareEntries on whole entries and not by a
// single text; the matching key function in FormatManifest returns the entry's address.
int CompareIni(const ScriptIniEntry* a, const ScriptIniEntry* b) {
    return IniEntryList::CompareEntries(*a, *b);
}

}  // namespace

// Writes the script as manifest text, with the entries in their stored order. That order matters
// for lists dumped "as listed", where the sequence of sections is what records it.
std::string FormatManifest(const ScriptRoot& root, const ScriptString& source_dir) {
    // The section writers work on the parser's entry types; wrap each record.
    Manifest m;
    *m.Root = ScriptRoot();
    // Fields are copied one at a time, and the lists are left out because they are written from
    // root further down. A field added to SetupFields has to be copied here too, or the dump shows
    // its default instead of the stored value.
    m.Root->HeaderByte = root.HeaderByte;
    m.Root->BannerTitle = root.BannerTitle;
    m.Root->MessageCaption = root.MessageCaption;
    m.Root->ProductName = root.ProductName;
    m.Root->BannerFooter = root.BannerFooter;
    m.Root->ReadMeText = root.ReadMeText;
    m.Root->TargetDir = root.TargetDir;
    m.Root->OptionalGroupCount = root.OptionalGroupCount;
    m.Root->OptionalText = root.OptionalText;
    m.Root->FinishMode = root.FinishMode;
    m.Root->FinishProgram = root.FinishProgram;
    m.Root->FinishProgramKind = root.FinishProgramKind;
    m.Root->FinishArgument = root.FinishArgument;
    m.Root->FinishArgumentKind = root.FinishArgumentKind;
    m.Root->AskGroupName = root.AskGroupName;
    m.SourceDir = source_dir;
    // The key given for each list must be the one the list is sorted by: the id for disks, the
    // source name for files, the name for groups. Another key would report a sorted list as
    // unsorted.
    m.DiskList = SettingsOf(
        root.Disks, [](const ScriptDisk& d) { return d.DiskId.View(); }, CompareText);
    m.FileList = SettingsOf(
        root.Files, [](const ScriptFile& f) { return f.SourceName.View(); }, CompareText);
    m.GroupList = SettingsOf(
        root.Groups, [](const ScriptGroup& g) { return g.Name.View(); }, CompareText);
    m.IniList = SettingsOf(
        root.IniEntries, [](const ScriptIniEntry& e) { return &e; }, CompareIni);

    std::string out = "; install script manifest (mkinstall dump)\n";
    // Version, stamp and sizes have no key in any table, so they appear in a comment, which
    // ParseManifest skips when the dump is read back.
    out += "; stored: version " + std::to_string(root.Version) + ", stamp " +
           std::to_string(root.Stamp) + " (" + StampText(root.Stamp) + "), required size " +
           std::to_string(root.RequiredSize) + ", optional sizes " +
           std::to_string(root.OptionalSize[0]) + " " + std::to_string(root.OptionalSize[1]) + " " +
           std::to_string(root.OptionalSize[2]) + " (the build sets these)\n";
    WriteSection(&out, "setup", SetupFields(), m);

    root.Disks.ForEach([&](const ScriptDisk& d) {
        ManifestDisk e;
        *e.Record = d;
        WriteSection(&out, "disk", DiskFields(), e);
    });
    root.Files.ForEach([&](const ScriptFile& f) {
        ManifestFile e;
        *e.Record = f;
        WriteSection(&out, "file", FileFields(), e);
    });
    root.Groups.ForEach([&](const ScriptGroup& g) {
        ManifestGroup e;
        // Copied field by field, without the items, which are written from g below. A field added
        // to GroupFields that lives in the record needs a line here as well.
        e.Record->Name = g.Name;
        e.Record->GroupFile = g.GroupFile;
        e.Record->ShowCode = g.ShowCode;
        e.Record->Condition = g.Condition;
        e.ItemList = SettingsOf(
            g.Items, [](const ScriptProgramItem& p) { return p.Name.View(); }, CompareText);
        WriteSection(&out, "group", GroupFields(), e);
        // The items follow their group at once, before the next group's header, because the parser
        // gives an [item] to the latest group.
        g.Items.ForEach([&](const ScriptProgramItem& p) {
            ManifestItem item;
            *item.Record = p;
            WriteSection(&out, "item", ItemFields(), item);
        });
    });
    root.IniEntries.ForEach([&](const ScriptIniEntry& ini) {
        ManifestIni e;
        *e.Record = ini;
        WriteSection(&out, "ini", IniFields(), e);
    });
    return out;
}
