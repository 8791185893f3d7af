// Program Manager on a freedesktop desktop: a group is a submenu of the
// user's applications menu, an item a desktop entry in it, all under the
// user's XDG directories, the way xdg-desktop-menu installs them. What is
// written is described in docs/desktop-menu.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde/dde_execute_handler.h"
#include "platform/desktop/dde_execute.h"
#include "platform/desktop/menu_file_observer.h"
#include "platform/desktop/xdg_base_dirs.h"
#include "platform/status.h"

class DesktopMenuProgman : public DdeExecuteHandler {
  public:
    // The Linux path of an absolute DOS path such as C:\APP\APP.EXE, or ""
    // when it lies on no mapped drive.
    using DosPathMapper = std::function<std::string(std::string_view dosPath)>;

    // Commands:
    //   CreateGroup(name[,file])  makes the group's submenu unless it exists
    //                             (found by name without regard to case); it
    //                             becomes the current group; `file` is unused
    //   ShowGroup(name[,n])       makes an existing group current; n a number
    //   AddItem(command[,name[,icon[,index[,x[,y[,dir[,hotkey[,min]]]]]]]])
    //                             writes an entry into the current group,
    //                             replacing one of the same name
    // With a folder of `dirs` empty or relative, every command is refused
    // and nothing is written.
    DesktopMenuProgman(XdgBaseDirs dirs, DosPathMapper mapDosPath);

    bool Execute(std::string_view text) override;

    // Why the last Execute answered false; "" after a positive answer.
    const std::string& LastError() const { return lastError_; }

    // Whether update-desktop-database runs after items were written (on by
    // default).
    void SetUpdateDatabase(bool on) { updateDatabase_ = on; }

    // Writes the entry `name` into the existing group `group` (found as
    // CreateGroup finds it), running `argv` as it stands (Linux paths, no
    // drive mapping), with the icon `icon`; one of the same name is
    // replaced.
    Status AddProgramEntry(std::string_view group, std::string_view name,
                           const std::vector<std::string>& argv, std::string_view icon);

    // Told of every file written from now on; null: nobody.
    void SetFileObserver(MenuFileObserver* observer) { observer_ = observer; }

    std::string ApplicationsDir() const;
    std::string DirectoriesDir() const;
    std::string MergedMenusDir() const;

  private:
    Status Check(const DdeCommand& cmd) const;
    Status CreateGroup(const std::vector<std::string>& args);
    Status ShowGroup(const std::vector<std::string>& args);
    Status AddItem(const std::vector<std::string>& args);
    bool GroupExists(const std::string& id) const;
    // The Linux path of `word` when it is an absolute DOS path on a mapped
    // drive, else "".
    std::string MapWord(const std::string& word) const;

    XdgBaseDirs dirs_;
    DosPathMapper mapDosPath_;
    std::string group_;  // id of the group last created or shown; "" before
    bool updateDatabase_ = true;
    MenuFileObserver* observer_ = nullptr;
    std::string lastError_;
};
