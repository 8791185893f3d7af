#include "store/store_cli.h"

#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/no_dialog_host.h"
#include "platform/text.h"
#include "store/path_parts.h"
#include "store/store_commands.h"
#include "store/store_messages.h"

namespace {

constexpr const char* kUsage =
    "Usage: snipvault [FILE]\n"
    "       snipvault --list FILE\n"
    "       snipvault --read FILE SUBJECT\n"
    "       snipvault --store FILE --subject S [--source S] [--author S] [--date S]\n"
    "       snipvault --help | --version\n"
    "\n"
    "Without options, opens the Snipvault window, attaching FILE when given.\n"
    "\n"
    "  --list FILE      print the subjects of FILE's items, one a line, in index order\n"
    "  --read FILE S    print the text of the item with subject S\n"
    "  --store FILE     store standard input as a new item of FILE; Subject, Source\n"
    "                   and Author take at most 24 bytes, Date at most 8 (default:\n"
    "                   today as MM/DD/YY), the text at most 2047 with CR LF line ends\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "FILE gets the extension CDF, its index the extension NDX; both are created when\n"
    "missing. Exit status: 0 done, 1 refused (no such subject, subject already used,\n"
    "file in use or unusable), 2 usage error or a field or text too long.\n";

constexpr const char* kVersion = "snipvault 1.02\n";

// Services that the command line never reaches: it runs no dialog and
// touches no clipboard.
class NoClipboard : public Clipboard {
  public:
    bool HasText() override { return false; }
    bool Open() override { return false; }
    std::optional<std::string> GetText() override { return std::nullopt; }
    void SetText(std::string_view) override {}
    void Close() override {}
};
class NoFileOpen : public FileOpenDialog {
  public:
    std::optional<std::string> Run(std::string_view) override { return std::nullopt; }
};
class NoHelp : public HelpEngine {
  public:
    void Help(std::string_view, HelpCommand, int) override {}
};
class NoPoster : public MessagePoster {
  public:
    void Post(unsigned, uint16_t, int32_t) override {}
};

struct Services {
    NoClipboard clipboard;
    NoDialogHost dialogs;
    NoFileOpen fileOpen;
    NoHelp help;
    NoPoster poster;
};

class Cli {
  public:
    Cli(std::istream& in, std::ostream& out, std::ostream& err, Clock& clock, RawIo* io)
        : in_(in),
          out_(out),
          err_(err),
          store_(services_.clipboard, services_.dialogs, services_.fileOpen, services_.help,
                 services_.poster, clock, io) {}

    int Run(const std::vector<std::string_view>& args);

  private:
    int Usage(std::string_view problem);
    bool Attach(std::string_view file);
    int Finish(int code);
    int List(std::string_view file);
    int Read(std::string_view file, std::string_view subject);
    int Store(const std::vector<std::string_view>& args);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    Services services_;
    StoreCommands store_;
    std::string dataPath_;
};

int Cli::Usage(std::string_view problem) {
    err_ << "snipvault: " << problem << "\nTry 'snipvault --help'.\n";
    return kCliUsage;
}

bool Cli::Attach(std::string_view file) {
    const std::string name(file);
    PathParts parts(name.c_str());
    parts.SetExtension("CDF");
    dataPath_ = parts.FullPath;
    switch (store_.AttachDataFile(name.c_str())) {
        case StoreCommands::AttachResult::kAttached:
            return true;
        case StoreCommands::AttachResult::kInUse:
            err_ << "snipvault: " << dataPath_
                 << " is in use by another Snipvault; nothing was written\n";
            return false;
        case StoreCommands::AttachResult::kNoPath:
        case StoreCommands::AttachResult::kCannotOpen:
            break;
    }
    err_ << "snipvault: cannot open " << dataPath_ << "\n";
    return false;
}

// Saves the index and closes both files.
int Cli::Finish(int code) {
    if (!store_.CloseFiles()) {
        err_ << "snipvault: the index of " << dataPath_
             << " could not be written; its items will be indexed again when it is next "
                "attached\n";
        return code == kCliOk ? kCliRefused : code;
    }
    return code;
}

int Cli::List(std::string_view file) {
    if (!Attach(file)) {
        return kCliRefused;
    }
    for (const IndexEntry& e : store_.Index.Entries()) {
        out_ << e.Subject << '\n';
    }
    out_.flush();
    return Finish(kCliOk);
}

int Cli::Read(std::string_view file, std::string_view subject) {
    if (!Attach(file)) {
        return kCliRefused;
    }
    const int32_t offset = store_.Index.Find(subject);
    if (offset == -1) {
        err_ << "snipvault: no item with the subject \"" << subject << "\" in " << dataPath_
             << "\n";
        return Finish(kCliRefused);
    }
    if (!store_.CurrentItem.Read(store_.DataFile, offset)) {
        err_ << "snipvault: the item \"" << subject << "\" cannot be read from " << dataPath_
             << "\n";
        return Finish(kCliRefused);
    }
    out_ << CrLfToLf(store_.CurrentItem.Text);
    out_.flush();
    return Finish(kCliOk);
}

// A field given on the command line: at most `maxBytes` bytes, one line.
bool CheckField(std::ostream& err, const char* name, std::string_view value, size_t maxBytes) {
    if (value.size() > maxBytes) {
        err << "snipvault: the " << name << " is too long (" << value.size() << " bytes; at most "
            << maxBytes << ")\n";
        return false;
    }
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        err << "snipvault: the " << name << " must be a single line\n";
        return false;
    }
    return true;
}

int Cli::Store(const std::vector<std::string_view>& args) {
    // args: FILE then option/value pairs.
    if (args.size() < 2) {
        return Usage("--store needs FILE");
    }
    const std::string_view file = args[1];
    std::optional<std::string_view> values[4];  // subject, source, author, date
    static constexpr const char* kOptions[4] = {"--subject", "--source", "--author", "--date"};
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
        if (values[which]) {
            return Usage(std::string(args[i]) + " given twice");
        }
        values[which] = args[i + 1];
    }
    if (!values[0]) {
        return Usage("--store needs --subject");
    }
    static constexpr const char* kNames[4] = {"subject", "source", "author", "date"};
    static constexpr size_t kMax[4] = {kSubjectWidth - 1, kSourceWidth - 1, kAuthorWidth - 1,
                                       kDateWidth - 1};
    for (int k = 0; k < 4; ++k) {
        if (values[k] && !CheckField(err_, kNames[k], *values[k], kMax[k])) {
            return kCliUsage;
        }
    }

    // Read one byte more than an item can hold: line ends only grow in the
    // conversion, so more input than that is too long whatever it holds.
    std::string input(kTextWidth, '\0');
    in_.read(input.data(), static_cast<std::streamsize>(input.size()));
    input.resize(static_cast<size_t>(in_.gcount()));
    const std::string text = LfToCrLf(input);
    if (input.size() >= kTextWidth || text.size() > kTextWidth - 1) {
        err_ << "snipvault: the text is too long (at most " << kTextWidth - 1
             << " bytes with CR LF line ends)\n";
        return kCliUsage;
    }
    if (text.find('\0') != std::string::npos) {
        err_ << "snipvault: the text holds a NUL byte\n";
        return kCliUsage;
    }

    if (!Attach(file)) {
        return kCliRefused;
    }
    ItemFields fields = {};
    CopyBounded(fields.Subject, sizeof fields.Subject, *values[0]);
    CopyBounded(fields.Source, sizeof fields.Source, values[1].value_or(""));
    CopyBounded(fields.Author, sizeof fields.Author, values[2].value_or(""));
    CopyBounded(fields.Date, sizeof fields.Date,
                values[3] ? *values[3] : std::string_view(store_.TodayText));
    CopyBounded(fields.Text, sizeof fields.Text, text);

    switch (store_.StoreItem(fields)) {
        case StoreCommands::StoreResult::kStored:
            return Finish(kCliOk);
        case StoreCommands::StoreResult::kSubjectUsed:
            err_ << "snipvault: " << StringTableText(IDS_SUBJECTUSED) << "\n";
            break;
        case StoreCommands::StoreResult::kIndexFull:
            err_ << "snipvault: the index of " << dataPath_ << " is full (" << kIndexMaxEntries
                 << " items)\n";
            break;
        case StoreCommands::StoreResult::kWriteFailed:
            err_ << "snipvault: the item could not be written to " << dataPath_ << "\n";
            break;
    }
    return Finish(kCliRefused);
}

int Cli::Run(const std::vector<std::string_view>& args) {
    if (args.empty()) {
        return Usage("no command given");
    }
    const std::string_view command = args[0];
    if (args.size() > 1 && args[1].empty()) {
        return Usage("FILE must not be empty");
    }
    if (command == "--help" || command == "--version") {
        if (args.size() != 1) {
            return Usage(std::string(command) + " takes no arguments");
        }
        out_ << (command == "--help" ? kUsage : kVersion);
        out_.flush();
        return kCliOk;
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
        return Store(args);
    }
    return Usage("unknown option " + std::string(command));
}

}  // namespace

bool IsStoreCommandLine(int argc, const char* const* argv) {
    return argc > 1 && argv[1] != nullptr && std::strncmp(argv[1], "--", 2) == 0;
}

int RunStoreCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                        std::ostream& err, Clock& clock, RawIo* io) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    Cli cli(in, out, err, clock, io);
    return cli.Run(args);
}
