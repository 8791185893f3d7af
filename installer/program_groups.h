// Making the script's Program Manager groups and items through the
// conversation of ProgmanClient.
#pragma once

#include <cstddef>
#include <string>

#include "installer/installer_services.h"
#include "installer/progman_client.h"
#include "platform/window/full_screen_window.h"
#include "script/program_item.h"
#include "script/script_group.h"

// Installs every group of the script's Groups in list order. Always true:
// a refused command is reported and the rest goes on.
bool CreateProgramGroups(InstallerServices& services, ProgmanClient& client,
                         FullScreenWindowHost& main);

// Unless its condition is not chosen: CreateGroup with the name and the
// group file, ShowGroup with the name and the show command of ShowCode
// (201 to 203: 1 to 3), then every item in list order. The main window is
// minimised first unless ShowCode is 202, and stays so.
void InstallGroup(InstallerServices& services, ProgmanClient& client, FullScreenWindowHost& main,
                  ScriptGroup& group);

// Unless its condition is not chosen: resolves the item's paths in place,
// then AddItem with ComposeAddItemArgs.
void InstallProgramItem(InstallerServices& services, ProgmanClient& client,
                        ScriptProgramItem& item);

// AddItem's arguments: command line, title (or else the name), icon file,
// icon index, x, y, working directory and hot key, each separated by a
// comma, numbers only when nonzero; then ",1" when the item starts
// minimised; every trailing comma removed. At most `max` bytes. A text
// that a comma, parenthesis or bracket would split goes in double quotes
// (group names and group files too), unless it holds a double quote.
std::string ComposeAddItemArgs(const ProgramItem& item, size_t max);
