// The installation record: what the installer did for one product, one
// line an action, appended as the installation runs so that a killed run
// still leaves an exact record. Its bytes are described in
// docs/install-record.md; this header holds the names used there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

// The first line of every record.
inline constexpr std::string_view kRecordHeader = "install-record 1";
// Below the user's data folder: one folder a product, holding the record
// file and the copy of the installer that uninstalls it.
inline constexpr std::string_view kRecordsFolder = "install-records";
inline constexpr std::string_view kRecordFile = "record";
inline constexpr std::string_view kRecordProgram = "install";
// The installer's window program, which `install` starts for a window;
// beside it wherever it is.
inline constexpr std::string_view kRecordWindowProgram = "install-window";

struct RecordEntry {
    enum class Kind {
        kRun,      // an installation run began (Time)
        kFolder,   // a folder about to be made (Dos, Linux)
        kWriting,  // a file about to be written (Dos, Linux, Replaces)
        kFile,     // a file whole in place (Dos, Linux, Size, Sha256, Replaces)
        kIni,      // an INI entry about to be written (Dos, Linux, Section, Key,
                   // Before, Value, NewFile, NewSection)
        kLeft,     // a file another product's uninstall left to this one, which
                   // owns it from then on as if it had made it (Dos, Linux)
    };
    Kind Type = Kind::kRun;
    int64_t Time = 0;  // seconds since 1970
    // The DOS path ("" for the menu's files and folders) and the Linux path.
    std::string Dos;
    std::string Linux;
    uint64_t Size = 0;
    std::string Sha256;     // 64 lower-case hexadecimal digits
    bool Replaces = false;  // a file was there before
    std::string Section;
    std::string Key;
    std::optional<std::string> Before;  // none: the key was not there
    std::string Value;
    bool NewFile = false;  // the INI file was not there
    // The section was there (kSectionKept), or was added after a blank line
    // the write added too (kSectionAddedWithBlank), or without one.
    enum SectionChange : uint8_t {
        kSectionKept = 0,
        kSectionAddedWithBlank = 1,
        kSectionAdded = 2
    };
    SectionChange NewSection = kSectionKept;
};

struct InstallRecord {
    std::string Product;
    std::vector<RecordEntry> Entries;
    // Lines that were not understood (skipped), and whether the last line
    // was cut short (a run killed while writing it; skipped too).
    size_t Damaged = 0;
    bool CutShort = false;
};

// The header and product lines that begin a record.
std::string RecordStart(std::string_view product);
// One line of `entry`, with its line feed.
std::string FormatRecordLine(const RecordEntry& entry);

// Reads a record. A failure of kind kDamaged when `bytes` do not begin with
// the header and a product line; every other line that is not understood is
// counted in Damaged and skipped.
Status ParseInstallRecord(std::string_view bytes, InstallRecord* out);

// The record folder's name for `product`: an ASCII slug of the name (at
// most 32 bytes of a-z, 0-9 and '-'), '-', and 16 hexadecimal digits of the
// name's SHA-256, so two names never share a folder.
std::string RecordFolderName(std::string_view product);
