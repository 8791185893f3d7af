/*
 * Edits a system menu held as a plain list, addressed by position, and builds the standard menu
 * for a given system version. The version decides whether the Switch To entry is there.
 */
#include "platform/window/window_host.h"

#include <stdio.h>
#include <stdlib.h>

bool MenuItems::Delete(int pos) {
    if (pos < 0 || pos >= Count())
        return false;
    items_.erase(items_.begin() + pos);
    return true;
}

void MenuItems::Append(unsigned flags, int id, std::string_view text) {
    // Only the separator bit is looked at; with it set, id and text are dropped and the item gets
    // id 0.
    if (flags & MF_SEPARATOR) {
        items_.push_back({0, "", true, false});
    } else {
        items_.push_back({id, std::string(text), false, false});
    }
}

void MenuItems::Check(int pos, bool checked) {
    if (pos >= 0 && pos < Count())
        items_[static_cast<size_t>(pos)].Checked = checked;
}

MenuItem MenuItems::Get(int pos) const {
    if (pos < 0 || pos >= Count())
        return {};
    return items_[static_cast<size_t>(pos)];
}

double VersionNumber(uint32_t version) {
    char text[16];
    // Going through text drops a trailing zero of the minor number: 0x0A03 gives "3.10", which
    // reads as 3.1 and so passes the 3.5 test below.
    snprintf(text, sizeof text, "%u.%u", version & 0xFF, (version >> 8) & 0xFF);
    return atof(text);
}

std::vector<MenuItem> StandardSystemMenu(uint32_t version) {
    std::vector<MenuItem> menu = {
        {SC_RESTORE, "&Restore", false, false},   {SC_MOVE, "&Move", false, false},
        {SC_SIZE, "&Size", false, false},         {SC_MINIMIZE, "Mi&nimize", false, false},
        {SC_MAXIMIZE, "Ma&ximize", false, false}, {0, "", true, false},
        {SC_CLOSE, "&Close", false, false},
    };
    if (VersionNumber(version) <= 3.5) {
        menu.push_back({0, "", true, false});
        menu.push_back({SC_TASKLIST, "S&witch To...", false, false});
    }
    return menu;
}
