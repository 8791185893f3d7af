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
constexpr uint16_t IDS_FILEINUSE = 6;   // a data or index file is locked elsewhere
constexpr uint16_t IDS_CANNOTOPEN = 7;  // a data or index file can be neither opened nor created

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
        default:
            return nullptr;
    }
}

// The caption of the box that shows these texts.
constexpr const char* kErrorCaption = "Snipvault Error";
// The help file as the logic names it.
constexpr const char* kHelpFile = "SNIPVAUL.HLP";
