/*
 * Picks the clicks and typing for each dialog by its template name, using the command line's
 * options. For the disk prompt it relies on AskForDisk having been called first, which notes the
 * disk and file to look for.
 */
#include "apps/install/unattended/unattended_user.h"

#include "installer/dialog_ids.h"

void UnattendedUser::Answer(HeadlessDialog& d) {
    const std::string& name = d.TemplateName();
    if (name == "README" || name == "QUIT") {
        d.Click(kIdOk);
    } else if (name == "OPTS") {
        // Only the rows that show: a cut-off row keeps its "Yes".
        const int bottom = d.GetWindowRect().Bottom;
        // Rows count from 1 and Optional from 0, so row 3 reads Optional[2]. A row whose top
        // equals the window's bottom is already cut off.
        for (int k = 1; k <= 3; ++k) {
            if (d.GetControlRect(OptionsIds::Yes(k)).Top < bottom) {
                d.Click(options_.Optional[static_cast<size_t>(k - 1)] ? OptionsIds::Yes(k)
                                                                      : OptionsIds::No(k));
            }
        }
        d.Click(kIdOk);
    } else if (name == "TARGET") {
        if (options_.Target) {
            d.Type(TargetIds::kDirectory, *options_.Target);
        }
        d.Click(kIdOk);
        if (!d.Ended()) {
            d.PressEscape();  // refused: abandon
        }
    } else if (name == "GROUP") {
        if (options_.NoGroup) {
            d.Click(kIdCancel);
            return;
        }
        if (options_.Group) {
            d.Type(GroupIds::kName, *options_.Group);
        }
        d.Click(kIdOk);
    } else if (name == "CANCEL") {
        d.Click(kIdOk);
    } else if (name == "NEWDSK") {
        // AskForDisk sets both pointers together, so testing wantedDisk_ covers wantedFile_ too.
        // If no source is found, or OK leaves the prompt open, the Cancel below ends it.
        if (disks_ != nullptr && wantedDisk_ != nullptr) {
            if (std::optional<std::string> source = disks_->SourceFor(*wantedDisk_, *wantedFile_)) {
                d.Type(NewDiskIds::kSourceDir, *source);
                d.Click(kIdOk);
                if (d.Ended()) {
                    return;
                }
            }
        }
        d.Click(kIdCancel);
    } else if (name == "QUITR" || name == "QUITB" || name == "QUITE") {
        d.Click(options_.Finish ? kIdOk : kIdCancel);
    } else {
        d.PressEscape();
    }
}

int UnattendedUser::AskForDisk(const ScriptDisk& disk, const ScriptFile& file) {
    // Pointers are kept, not copies, so disk and file must still exist when Answer handles the
    // prompt.
    wantedDisk_ = &disk;
    wantedFile_ = &file;
    return kNoAnswer;
}
