#include "apps/install/unattended/unattended_user.h"

#include "installer/dialog_ids.h"

void UnattendedUser::Answer(HeadlessDialog& d) {
    const std::string& name = d.TemplateName();
    if (name == "README" || name == "QUIT") {
        d.Click(1);
    } else if (name == "OPTS") {
        // Only the rows that show: a cut-off row keeps its "Yes".
        const int bottom = d.GetWindowRect().Bottom;
        for (int k = 1; k <= 3; ++k) {
            if (d.GetControlRect(k * 100 + 21).Top < bottom) {
                d.Click(k * 100 + (options_.Optional[static_cast<size_t>(k - 1)] ? 21 : 22));
            }
        }
        d.Click(1);
    } else if (name == "TARGET") {
        if (options_.Target) {
            d.Type(101, *options_.Target);
        }
        d.Click(1);
        if (!d.Ended()) {
            d.PressEscape();  // refused: abandon
        }
    } else if (name == "GROUP") {
        if (options_.NoGroup) {
            d.Click(2);
            return;
        }
        if (options_.Group) {
            d.Type(101, *options_.Group);
        }
        d.Click(1);
    } else if (name == "CANCEL") {
        d.Click(1);
    } else if (name == "NEWDSK") {
        if (disks_ != nullptr && wantedDisk_ != nullptr) {
            if (std::optional<std::string> source =
                    disks_->SourceFor(*wantedDisk_, *wantedFile_)) {
                d.Type(101, *source);
                d.Click(1);
                if (d.Ended()) {
                    return;
                }
            }
        }
        d.Click(2);
    } else if (name == "QUITR" || name == "QUITB" || name == "QUITE") {
        d.Click(options_.Finish ? 1 : 2);
    } else {
        d.PressEscape();
    }
}

int UnattendedUser::AskForDisk(const ScriptDisk& disk, const ScriptFile& file) {
    wantedDisk_ = &disk;
    wantedFile_ = &file;
    return kNoAnswer;
}
