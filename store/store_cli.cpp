/*
 * Runs one command of the command line against an item store and gives back the exit code. Run
 * checks the arguments and hands over to List, Read or Store, which attach the file through the
 * one ItemStore member. Once a file is attached, each way out passes its code through Finish,
 * which closes the store and so must come last. Store looks at its options and its input before it
 * attaches. Attaching also sets the data file's path that later messages name; results go to the
 * output stream, complaints to the error stream.
 */
#include "store/store_cli.h"

#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "store/date_stamp.h"
#include "store/dos_path_mapper.h"
#include "store/item_store.h"
#include "store/path_parts.h"
#include "store/store_messages.h"

namespace {

constexpr const char* kUsage =
    "Usage: snipvault [FILE]\n"
    "       snipvault --list FILE\n"
    "       snipvault --read FILE SUBJECT\n"
    "       snipvault --store FILE --subject S [--source S] [--author S] [--date S]\n"
    "       snipvault --help | -h | --version\n"
    "\n"
    "Without options, opens the Snipvault window, attaching FILE when given.\n"
    "\n"
    "  --list FILE      print the subjects of FILE's items, one a line, in index order\n"
    "  --read FILE S    print the text of the item with subject S\n"
    "  --store FILE     store standard input as a new item of FILE; Subject (not\n"
    "                   empty), Source and Author are one line of at most 24 bytes\n"
    "                   (24 ASCII letters, 12 accented, 8 CJK characters, 6 emoji),\n"
    "                   Date is MM/DD/YY (default: today), the text at most 2047\n"
    "                   bytes with CR LF line ends\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "\n"
    "FILE gets the extension CDF, its index the extension NDX; --store creates both\n"
    "when missing. --list and --read only read, also while the window has FILE open.\n"
    "A DOS path (C:\\VAULTS\\NOTES) names the file of the drive map, as in the window.\n"
    "Exit status: 0 done, 1 refused (no such subject, subject already used, file in\n"
    "use or unusable, output not written), 2 usage error or a field or text too long.\n";

constexpr const char* kVersion = "snipvault 1.02\n";

// The fields --store takes, as given: subject, source, author, date.
struct StoreOptions {
    // The index is shared with kOptions, kNames and kMax below, so a change of order must be made
    // in all of them. No value means the option was not given, which differs from an empty value.
    // The views point into the caller's arguments and do not own the bytes.
    std::optional<std::string_view> Values[4];
};

// One object serves one command line. The streams and the clock are held by reference and must
// outlive it.
class Cli {
  public:
    Cli(std::istream& in, std::ostream& out, std::ostream& err, Clock& clock, FileSystem* io,
        bool outIsTerminal, DosPathMapper mapDosPath)
        : in_(in), out_(out), err_(err), outIsTerminal_(outIsTerminal), clock_(clock), store_(io) {
        // An empty mapper is replaced before any command runs, so that each attach finds one set.
        store_.SetDosPathMapper(mapDosPath ? std::move(mapDosPath) : EnvironmentDosPathMapper());
    }

    int Run(const std::vector<std::string_view>& args);

  private:
    int Usage(std::string_view problem);
    // Attaches `file` in `mode`; false after telling why it could not.
    bool Attach(std::string_view file, ItemStore::AttachMode mode);
    // Names the data file `name` stands for in dataPath_; answers its index's path.
    std::string NameFiles(const std::string& name);
    // Tells why the attach of `name` gave `result`, not kAttached.
    void TellAttachFailure(ItemStore::AttachResult result, const std::string& name,
                           const std::string& indexPath);
    void TellDamage();
    int Finish(int code);
    // Flushes the output; kCliRefused with a message when it could not be
    // written (a full disk, a closed pipe), else `code`.
    int Output(int code);
    int List(std::string_view file);
    int Read(std::string_view file, std::string_view subject);
    int Store(const std::vector<std::string_view>& args);
    // --store's options after FILE into `*options`; kCliOk, or the usage
    // error's exit code after telling it.
    int ParseStoreOptions(const std::vector<std::string_view>& args, StoreOptions* options);
    // Whether the options given make an item's fields; kCliOk, or kCliUsage
    // after telling why not.
    int CheckStoreOptions(const StoreOptions& options);
    // The new item: the options' fields (today's date when none is given)
    // and `text`.
    ItemFields FieldsOf(const StoreOptions& options, const std::string& text) const;
    // The item's text from the input with CR LF line ends into `*text`;
    // kCliOk, or kCliUsage after telling why it cannot be an item's.
    int ReadStoreText(std::string* text);
    // Tells what a store that did not store met; answers the exit code.
    int TellStoreResult(ItemStore::StoreResult result);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    bool outIsTerminal_;
    Clock& clock_;  // asked for today's date only by a store without --date
    ItemStore store_;
    // Set by NameFiles at the start of an attach, and empty until then.
    std::string dataPath_;
};

// Returns the exit code so that a caller can tell the problem and leave in one statement. It is
// used only before a file is attached, so nothing has to be closed after it.
int Cli::Usage(std::string_view problem) {
    err_ << "snipvault: " << problem << "\nTry 'snipvault --help'.\n";
    return kCliUsage;
}

bool Cli::Attach(std::string_view file, ItemStore::AttachMode mode) {
    const std::string name(file);
    // The paths are worked out before the attach, because the failure messages need them when the
    // store attached nothing.
    const std::string indexPath = NameFiles(name);
    const ItemStore::AttachResult result = store_.Attach(name.c_str(), mode);
    if (result == ItemStore::AttachResult::kAttached) {
        TellDamage();
        return true;
    }
    TellAttachFailure(result, name, indexPath);
    return false;
}

// When the store cannot resolve the name, the name itself is used, so that messages still have a
// path to show. The same PathParts serves for both paths: dataPath_ must be copied before the
// second SetExtension changes FullPath. A name that resolves to /v/NOTES gives /v/NOTES.CDF and
// returns /v/NOTES.NDX.
std::string Cli::NameFiles(const std::string& name) {
    std::string resolved;
    PathParts parts(store_.ResolveDataPath(name, &resolved) ? resolved.c_str() : name.c_str());
    parts.SetExtension("CDF");
    dataPath_ = parts.FullPath;
    parts.SetExtension("NDX");
    return parts.FullPath;
}

void Cli::TellAttachFailure(ItemStore::AttachResult result, const std::string& name,
                            const std::string& indexPath) {
    // The status and the failed path are those of the store's last attach, so this has to run
    // before the store is used again.
    const Status& opened = store_.LastOpenStatus();
    // The file at fault: the data file or its index.
    const std::string failed = store_.FailedPath().empty() ? dataPath_ : store_.FailedPath();
    // The one way an open finds a name taken that is no file: a link to nothing.
    const std::string reason =
        opened.GetKind() == Status::Kind::kExists
            ? std::string(": it is a symbolic link to a file that does not exist")
        : opened.SystemError() != 0 ? std::string(": ") + std::strerror(opened.SystemError())
                                    : "";
    switch (result) {
        case ItemStore::AttachResult::kAttached:
            return;
        case ItemStore::AttachResult::kInUse:
            err_ << "snipvault: " << dataPath_
                 << " is in use by another Snipvault; nothing was written\n";
            return;
        case ItemStore::AttachResult::kNoFolder:
            err_ << "snipvault: cannot make " << failed << ": its folder does not exist\n";
            return;
        // The directory can stand where the index belongs as well as where the data file does, and
        // the comparison with indexPath tells the two apart. Otherwise the failed path is named
        // when the open status holds an error, and the name as typed when it is OK.
        case ItemStore::AttachResult::kIsDirectory:
            if (failed == indexPath) {
                err_ << "snipvault: " << failed << " is a directory, not the index of " << dataPath_
                     << "; nothing was made\n";
            } else {
                err_ << "snipvault: " << (!opened.IsOk() ? failed : name)
                     << " is a directory; name a data file\n";
            }
            return;
        case ItemStore::AttachResult::kNoDrive:
            err_ << "snipvault: the drive of " << name
                 << " is not mapped to a folder (see DOSDEVICES); nothing was made\n";
            return;
        // The length shown is that of the name as typed, not of the path it resolves to.
        case ItemStore::AttachResult::kPathTooLong:
            err_ << "snipvault: the path is too long (" << name.size() << " bytes; at most "
                 << kLinuxPathMax - 9 << ", and " << kNameMax - 1 << " for its last part)\n";
            return;
        case ItemStore::AttachResult::kNoSuchFile:
            err_ << "snipvault: there is no data file " << dataPath_ << "\n";
            return;
        // These two leave the switch for the general message below, the only one that adds the
        // reason. The other cases return after their own message.
        case ItemStore::AttachResult::kNoPath:
        case ItemStore::AttachResult::kCannotOpen:
            break;
    }
    err_ << "snipvault: cannot open " << failed << reason << "\n";
}

// What the attach could not use, once.
void Cli::TellDamage() {
    const ItemStore::AttachReport& report = store_.LastReport();
    // Damage is only a warning: the attach stands and the exit code does not change. The two
    // conditions are tested apart, so one attach can give both messages.
    if (report.Damaged()) {
        err_ << "snipvault: " << dataPath_ << ": " << report.DamagedBytes << " bytes in "
             << report.DamagedStretches << (report.DamagedStretches == 1 ? " place" : " places")
             << " are damaged and cannot be read; every item that can be read is kept\n";
    }
    if (report.IndexRebuilt) {
        err_ << "snipvault: the index of " << dataPath_
             << " was damaged; it was rebuilt from the data file\n";
    }
}

// Saves the index and closes both files.
int Cli::Finish(int code) {
    // A failed close does not change the code, so a store that put its item in the data file still
    // exits with 0.
    if (!store_.Close()) {
        // The item itself is on disk: the next attach indexes it again.
        err_ << "snipvault: warning: the index of " << dataPath_
             << " could not be written; its items will be indexed again when it is next "
                "attached\n";
    }
    return code;
}

int Cli::Output(int code) {
    // The flush has to come before the test: bytes still in the stream's buffer can fail only when
    // they are written out, and without it a full disk could pass for success.
    out_.flush();
    if (!out_) {
        err_ << "snipvault: the output could not be written\n";
        return kCliRefused;
    }
    return code;
}

int Cli::List(std::string_view file) {
    if (!Attach(file, ItemStore::AttachMode::kReadOnly)) {
        return kCliRefused;
    }
    // The whole list goes out in one write.
    std::string list;
    // Room for about 12 bytes a line, which saves most of the regrowth; longer subjects only make
    // the string grow.
    list.reserve(store_.Index().Entries().size() * 12);
    for (const IndexEntry& e : store_.Index().Entries()) {
        // Only a terminal gets the escaped form. A pipe or a file gets the subject's own bytes,
        // which is the form --read compares with.
        if (outIsTerminal_) {
            list += EscapeForTerminal(e.Subject);
        } else {
            list += e.Subject;
        }
        list += '\n';
    }
    out_.write(list.data(), static_cast<std::streamsize>(list.size()));
    // Output runs first and its code goes through Finish, so the store is closed even when the
    // list could not be written.
    return Finish(Output(kCliOk));
}

int Cli::Read(std::string_view file, std::string_view subject) {
    if (!Attach(file, ItemStore::AttachMode::kReadOnly)) {
        return kCliRefused;
    }
    // The file is attached by now, so the two failures below also leave through Finish.
    switch (store_.ReadIndexed(subject)) {
        case ItemStore::ReadResult::kRead:
            TellDamage();  // what a rebuild on the way found
            break;
        case ItemStore::ReadResult::kNoSuchSubject:
            err_ << "snipvault: no item with the subject \"" << subject << "\" in " << dataPath_
                 << "\n";
            return Finish(kCliRefused);
        case ItemStore::ReadResult::kUnreadable:
            TellDamage();
            err_ << "snipvault: the item \"" << subject << "\" cannot be read from " << dataPath_
                 << "\n";
            return Finish(kCliRefused);
    }
    // ReadStoreText gave the text CR LF line ends; this takes them back, so a text stored with LF
    // ends comes out with LF ends.
    out_ << CrLfToLf(store_.CurrentItem().Text);
    return Finish(Output(kCliOk));
}

// A date as the window fills it in: MM/DD/YY.
bool IsDate(std::string_view date) {
    // Gives the two-digit number at `at`, or -1 when either character is not a digit. It does not
    // check the length itself, so it may be called only after the size test below.
    auto digits = [&](size_t at) {
        return date[at] >= '0' && date[at] <= '9' && date[at + 1] >= '0' && date[at + 1] <= '9'
                   ? (date[at] - '0') * 10 + (date[at + 1] - '0')
                   : -1;
    };
    if (date.size() != 8 || date[2] != '/' || date[5] != '/') {
        return false;
    }
    // For 07/03/95 this gives 7, 3 and 95. A -1 for the month or the day fails the range tests
    // that start at 1; the year may be 0, so it needs its own test for a negative value.
    const int month = digits(0), day = digits(3), year = digits(6);
    if (month < 1 || month > 12 || year < 0) {
        return false;
    }
    // Two-digit years: every fourth one is a leap year (1900 is out of
    // reach of today's dates, 2000 was one).
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is known to be 1 to 12 here, which keeps the index inside kDays. 95 % 4 is 3, so
    // 02/29/95 is refused, while 02/29/96 and 02/29/00 pass.
    const int last = month == 2 && year % 4 != 0 ? 28 : kDays[month - 1];
    return day >= 1 && day <= last;
}

// A field given on the command line: at most `maxBytes` bytes, one line.
bool CheckField(std::ostream& err, const char* name, std::string_view value, size_t maxBytes) {
    // The limit counts bytes, not characters: an accented letter of two UTF-8 bytes uses up two.
    if (value.size() > maxBytes) {
        err << "snipvault: the " << name << " is too long (" << value.size() << " bytes; at most "
            << maxBytes << ")\n";
        return false;
    }
    for (const char c : value) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would count as
        // below 0x20. The cast makes them 0x80 and above, so accented text passes.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            err << "snipvault: the " << name
                << " must be a single line without control characters\n";
            return false;
        }
    }
    return true;
}

int Cli::Store(const std::vector<std::string_view>& args) {
    // args: FILE then option/value pairs.
    if (args.size() < 2) {
        return Usage("--store needs FILE");
    }
    StoreOptions options;
    if (const int code = ParseStoreOptions(args, &options); code != kCliOk) {
        return code;
    }
    if (const int code = CheckStoreOptions(options); code != kCliOk) {
        return code;
    }
    std::string text;
    if (const int code = ReadStoreText(&text); code != kCliOk) {
        return code;
    }
    // Attaching for writing makes missing files, so a refused option or text must have returned
    // before this point.
    if (!Attach(args[1], ItemStore::AttachMode::kReadWrite)) {
        return kCliRefused;
    }
    return TellStoreResult(store_.StoreItem(FieldsOf(options, text)));
}

int Cli::ParseStoreOptions(const std::vector<std::string_view>& args, StoreOptions* options) {
    auto& values = options->Values;
    static constexpr const char* kOptions[4] = {"--subject", "--source", "--author", "--date"};
    // args[0] is the command and args[1] is FILE, so the pairs begin at 2: in --store F --subject
    // S, the option is at 2 and its value at 3.
    for (size_t i = 2; i < args.size(); i += 2) {
        int which = -1;
        for (int k = 0; k < 4; ++k) {
            if (args[i] == kOptions[k]) {
                which = k;
            }
        }
        if (which < 0) {
            return Usage("unknown option for --store: " + std::string(args[i]));
        }
        if (i + 1 >= args.size()) {
            return Usage(std::string(args[i]) + " needs a value");
        }
        // This asks whether a value is present, not whether it is non-empty, so an option first
        // given as an empty string counts as given too.
        if (values[which]) {
            return Usage(std::string(args[i]) + " given twice");
        }
        // The value is taken whatever it looks like, even when it begins with a dash: after
        // --subject --source, the subject is "--source".
        values[which] = args[i + 1];
    }
    return kCliOk;
}

int Cli::CheckStoreOptions(const StoreOptions& options) {
    const auto& values = options.Values;
    // The subject is read through its optional without another test further down and in FieldsOf,
    // so its absence has to be caught first.
    if (!values[0]) {
        return Usage("--store needs --subject");
    }
    static constexpr const char* kNames[4] = {"subject", "source", "author", "date"};
    // One byte of each width is kept for the closing NUL. FieldsOf reports no problem when it
    // copies, so a value that is too long has to be refused here.
    static constexpr size_t kMax[4] = {kSubjectWidth - 1, kSourceWidth - 1, kAuthorWidth - 1,
                                       kDateWidth - 1};
    for (int k = 0; k < 4; ++k) {
        if (values[k] && !CheckField(err_, kNames[k], *values[k], kMax[k])) {
            return kCliUsage;
        }
    }
    // Only the subject must hold something; an empty source or author is accepted.
    if (values[0]->empty()) {
        return Usage("the subject must not be empty");
    }
    // An empty --date is refused, because it is not 8 characters long. Only leaving the option out
    // gives today's date.
    if (values[3] && !IsDate(*values[3])) {
        return Usage("the date must be MM/DD/YY, like 07/03/95");
    }
    return kCliOk;
}

ItemFields Cli::FieldsOf(const StoreOptions& options, const std::string& text) const {
    const auto& values = options.Values;
    // Call this only after CheckStoreOptions has passed, since *values[0] is read without a test.
    // The fields start zeroed, and a source or author not given becomes an empty string.
    ItemFields fields = {};
    CopyBounded(fields.Subject, sizeof fields.Subject, *values[0]);
    CopyBounded(fields.Source, sizeof fields.Source, values[1].value_or(""));
    CopyBounded(fields.Author, sizeof fields.Author, values[2].value_or(""));
    if (values[3]) {
        CopyBounded(fields.Date, sizeof fields.Date, *values[3]);
    } else {
        DateStamp today(clock_);
        CopyBounded(fields.Date, sizeof fields.Date, today.Format());
    }
    CopyBounded(fields.Text, sizeof fields.Text, text);
    return fields;
}

int Cli::ReadStoreText(std::string* text) {
    // Read one byte more than an item can hold: line ends only grow in the
    // conversion, so more input than that is too long whatever it holds.
    std::string input(kTextWidth, '\0');
    // A short input ends this read with the stream in a failed state, which is the normal case
    // here; gcount, not the stream's state, tells how much arrived.
    in_.read(input.data(), static_cast<std::streamsize>(input.size()));
    input.resize(static_cast<size_t>(in_.gcount()));
    *text = LfToCrLf(input);
    // The first test catches input that filled the whole buffer, the second text that grew past
    // the limit. With a limit of 2047, an input of 2000 bytes with 60 bare LF line ends becomes
    // 2060 bytes and is refused.
    if (input.size() >= kTextWidth || text->size() > kTextWidth - 1) {
        err_ << "snipvault: the text is too long (at most " << kTextWidth - 1
             << " bytes with CR LF line ends)\n";
        return kCliUsage;
    }
    // Stored strings end at their first NUL, so a text holding one would lose what follows it.
    if (text->find('\0') != std::string::npos) {
        err_ << "snipvault: the text holds a NUL byte\n";
        return kCliUsage;
    }
    return kCliOk;
}

int Cli::TellStoreResult(ItemStore::StoreResult result) {
    // Each result but kStored tells its message and breaks to the common end, which closes the
    // store and answers a refusal.
    switch (result) {
        case ItemStore::StoreResult::kStored:
            return Finish(kCliOk);
        case ItemStore::StoreResult::kSubjectUsed:
            err_ << "snipvault: " << StringTableText(IDS_SUBJECTUSED) << "\n";
            break;
        case ItemStore::StoreResult::kIndexFull:
            err_ << "snipvault: the index of " << dataPath_ << " is full (" << kIndexMaxEntries
                 << " items)\n";
            break;
        case ItemStore::StoreResult::kWriteFailed:
            err_ << "snipvault: the item could not be written to " << dataPath_ << "\n";
            break;
        case ItemStore::StoreResult::kNotOneLine:
            err_ << "snipvault: " << StringTableText(IDS_NOTONELINE) << "\n";
            break;
        case ItemStore::StoreResult::kReplaced: {
            // The file now at the path is attached, as the window does, so
            // that its index is brought up to date when it closes.
            const std::string path(store_.DataPath());
            // `path` is a copy, so the attach does not read the name out of the store that it is
            // changing. Whatever this attach gives, the command still ends as refused, because the
            // item was not stored.
            store_.Attach(path.c_str());
            err_ << "snipvault: " << dataPath_
                 << " was replaced or removed while it was open; nothing was stored, store "
                    "again\n";
            break;
        }
    }
    return Finish(kCliRefused);
}

int Cli::Run(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return Usage("no command given");
    }
    const std::string_view command = args[0];
    // This comes before the command is looked at, so an empty second argument gets this answer
    // whatever the command is.
    if (args.size() > 1 && args[1].empty()) {
        return Usage("FILE must not be empty");
    }
    if (command == "--help" || command == "-h" || command == "--version") {
        if (args.size() != 1) {
            return Usage(std::string(command) + " takes no arguments");
        }
        out_ << (command == "--version" ? kVersion : kUsage);
        // Nothing is attached for these, so the code goes back without Finish.
        return Output(kCliOk);
    }
    if (command == "--list") {
        if (args.size() != 2) {
            return Usage("usage: --list FILE");
        }
        return List(args[1]);
    }
    if (command == "--read") {
        if (args.size() != 3) {
            return Usage("usage: --read FILE SUBJECT");
        }
        return Read(args[1], args[2]);
    }
    if (command == "--store") {
        // The number of arguments varies with the options given, so Store checks it itself.
        return Store(args);
    }
    return Usage("unknown option " + std::string(command));
}

}  // namespace

// Only the first argument decides: one that begins with a dash is a command, while a plain file
// name, an empty argument or none at all is not. A lone dash counts as a command too, and Run then
// refuses it as unknown.
bool IsStoreCommandLine(int argc, const char* const* argv) {
    return argc > 1 && argv[1] != nullptr && argv[1][0] == '-';
}

int RunStoreCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                        std::ostream& err, Clock& clock, FileSystem* io, bool outIsTerminal,
                        DosPathMapper mapDosPath) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        // The views point into argv, which must stay unchanged until Run returns. A null entry
        // becomes an empty argument, so the ones after it keep their positions.
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    Cli cli(in, out, err, clock, io, outIsTerminal, std::move(mapDosPath));
    return cli.Run(args);
}

// Turns text into a form that shows control bytes instead of sending them to the terminal. It goes
// through the bytes from left to right and copies, doubles or escapes what it finds, so the result
// can be longer than the input.
std::string EscapeForTerminal(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Writes the high half of the byte and then the low half: 0x1B gives the digits 1 and b, so it
    // comes out as \x1b.
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            escape(c);
            ++i;
            continue;
        }
        // Doubling the backslash keeps the result unambiguous: a text that spells out \x1b comes
        // out as \\x1b, unlike a real 0x1B byte.
        if (c == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A whole, valid UTF-8 sequence passes unless it is a C1 control.
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        // The lead byte tells the length; a byte from 0x80 to 0xBF cannot begin a sequence and
        // gives 0. A sequence that the end of the text cuts short leaves `seq` empty and is
        // escaped.
        const std::string_view seq = n > 0 && i + n <= text.size() ? text.substr(i, n) : "";
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // The C1 controls are valid UTF-8, C2 80 to C2 9F, so validity alone would let them
        // through. C2 9B is held back here and comes out as \xc2, then \x9b on the next pass.
        if (!seq.empty() && IsValidUtf8(seq) && !c1) {
            out += seq;
            i += n;
            continue;
        }
        // Only this one byte is used up, so good text right after a bad byte is kept: C3 41 gives
        // \xc3 and then A.
        escape(c);
        ++i;
    }
    return out;
}
