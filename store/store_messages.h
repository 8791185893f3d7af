// The toolbar window's user messages and the utility's string table: shared
// by the store commands that post them and the window that handles them.
#pragma once

#include <cstdint>

// User messages (1024 is the first number free for a window's own use),
// posted with word and long parameter 0 unless said otherwise.
constexpr unsigned UM_OPENDATAFILE = 1024;    // attach another data file
constexpr unsigned UM_STORECLIPBOARD = 1025;  // store the clipboard text as an item
constexpr unsigned UM_READITEM = 1026;        // put an item's text on the clipboard
constexpr unsigned UM_ENTERTEXT = 1027;       // enter an item by hand
constexpr unsigned UM_SHOWHELP = 1028;        // open the help file's contents
constexpr unsigned UM_REFRESHCAPTION = 1030;  // show the data file's base name as caption
// Relay: show string-table text number (low 8 bits of the word parameter).
constexpr unsigned UM_SHOWMESSAGE = 1031;

// String-table ids.
constexpr uint16_t IDS_NOFILE = 1;
constexpr uint16_t IDS_NOCLIPTEXT = 2;
constexpr uint16_t IDS_NOSUBJECTS = 3;
constexpr uint16_t IDS_SUBJECTUSED = 4;
constexpr uint16_t IDS_ALREADYSTARTED = 5;
constexpr uint16_t IDS_FILEINUSE = 6;      // a data or index file is locked elsewhere
constexpr uint16_t IDS_CANNOTOPEN = 7;     // a data or index file can be neither opened nor created
constexpr uint16_t IDS_INDEXREBUILT = 8;   // the index was damaged and was rebuilt
constexpr uint16_t IDS_DAMAGEDFILE = 9;    // part of the data file could not be read
constexpr uint16_t IDS_NOTSTORED = 10;     // the item could not be written (disk full, say)
constexpr uint16_t IDS_INDEXFULL = 11;     // the index holds the most entries it can
constexpr uint16_t IDS_NOFOLDER = 12;      // the data file's folder does not exist
constexpr uint16_t IDS_ISFOLDER = 13;      // the path names a folder
constexpr uint16_t IDS_PATHTOOLONG = 14;   // the path is longer than the system allows
constexpr uint16_t IDS_NODRIVE = 15;       // a DOS path on a drive the drive map does not map
constexpr uint16_t IDS_FILEREPLACED = 16;  // the data file was replaced while attached
constexpr uint16_t IDS_INDEXUNUSABLE = 17;     // the index file can be neither opened nor made
constexpr uint16_t IDS_NOTONELINE = 18;        // a single-line field holds a line break
constexpr uint16_t IDS_REPLACEDUNUSABLE = 19;  // replaced by something that cannot be attached

// The string table's text for `id`, or nullptr when it has none.
constexpr const char* StringTableText(unsigned id) {
    switch (id) {
        case IDS_NOFILE:
            return "You must open a data file first.";
        case IDS_NOCLIPTEXT:
            return "Sorry, no TEXT in Clipboard!";
        case IDS_NOSUBJECTS:
            return "Sorry, there are no subjects in the current index.";
        case IDS_SUBJECTUSED:
            return "Sorry, that Subject has already been used.  Please try again with a "
                   "different Subject line.";
        case IDS_ALREADYSTARTED:
            return "Snipvault is already started.";
        case IDS_FILEINUSE:
            return "Sorry, that data file is in use by another program.";
        case IDS_CANNOTOPEN:
            return "Sorry, that data file cannot be opened.";
        case IDS_INDEXREBUILT:
            return "The index of this data file was damaged. It has been rebuilt from the "
                   "data file.";
        case IDS_DAMAGEDFILE:
            return "Part of this data file is damaged and cannot be read. Every item that "
                   "can be read is listed.";
        case IDS_NOTSTORED:
            return "Sorry, the item could not be written to the data file (is the disk "
                   "full?). Nothing was stored.";
        case IDS_INDEXFULL:
            return "Sorry, the index is full: it holds 32767 items. Nothing was stored.";
        case IDS_NOFOLDER:
            return "Sorry, the folder for that data file does not exist.";
        case IDS_ISFOLDER:
            return "Sorry, that is a folder, not a data file.";
        case IDS_PATHTOOLONG:
            return "Sorry, that path is too long.";
        case IDS_NODRIVE:
            return "Sorry, the drive of that path is not mapped to a folder. Nothing was "
                   "opened or made.";
        case IDS_FILEREPLACED:
            return "The data file was replaced or removed by another program. Nothing was "
                   "stored; the file now at its path is attached. Please store the item "
                   "again.";
        case IDS_INDEXUNUSABLE:
            return "Sorry, the index file (NDX) of that data file cannot be opened or made.";
        case IDS_REPLACEDUNUSABLE:
            return "The data file was replaced or removed by another program, and what is at "
                   "its path now cannot be attached. Nothing was stored.";
        case IDS_NOTONELINE:
            return "Sorry, Subject, Source, Author and Date must each be one line, without "
                   "control characters. Nothing was stored.";
        default:
            return nullptr;
    }
}

// The caption of the box that shows these texts.
constexpr const char* kErrorCaption = "Snipvault Error";
// The help file as the logic names it.
constexpr const char* kHelpFile = "SNIPVAUL.HLP";
