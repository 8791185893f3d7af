/*
 * Drives one uninstall from a posted message to a closed window. SetupWindow posts
 * UM_RUNUNINSTALL, HandleMessage answers it once by calling RunUninstall, and that asks, removes
 * under a progress dialog, reports and closes the host. Uninstall does not return until the
 * removal has ended, so its progress callback is where messages get pumped meanwhile. The script
 * made in the constructor supplies both the caption and the backdrop, so it has to be in place
 * before the first paint.
 */
#include "installer/uninstall_window.h"

#include "installer/backdrop.h"
#include "installer/confirm_cancel.h"
#include "installer/dialog_ids.h"
#include "installer/install_dialog.h"
#include "installer/progress_bar.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"

namespace {

// The lines of what was kept that the closing box shows; the rest are
// counted.
constexpr size_t kKeptShown = 8;

// The removal's progress dialog ("UNINST", the copy's without Cancel): what
// is being removed, the bar, and the steps done.
class RemovalProgress : public InstallDialog {
  public:
    RemovalProgress(InstallerServices& services, OwnerWindow* owner, std::string product)
        : InstallDialog(services, owner, "UNINST", PF_CENTER_ON_OWNER),
          product_(std::move(product)) {}

    void SetupDialog(DialogControls& dialog) override {
        InstallDialog::SetupDialog(dialog);
        dialog.SetText(WaitIds::kInstalling, "Removing");
        dialog.SetText(WaitIds::kDescription, product_);
        dialog.ShowWindow(true);
    }
    // Does nothing, so a command from the dialog cannot interrupt the removal.
    void Command(DialogControls&, int, int) override {}

    void Step(DialogControls& dialog, size_t step, size_t steps, const std::string& what) {
        PumpMessages(services_);
        dialog.SetText(WaitIds::kDestination, Bounded(what, kDosPathMax));
        // Whole percent, rounded down: step 3 of 7 gives 300 / 7 = 42. Having no steps counts as
        // finished, which also avoids a division by zero.
        const int64_t percent = steps == 0 ? 100 : static_cast<int64_t>(step * 100 / steps);
        // The count and the bar change only when the percentage does. With 500 steps, steps 5 to 9
        // all give 1, and only step 5 repaints.
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            dialog.SetText(WaitIds::kBytesCopied,
                           std::to_string(step) + " of " + std::to_string(steps));
            const WindowRect bar = dialog.GetControlRect(WaitIds::kBar);
            dialog.PaintControl(WaitIds::kBar,
                                ProgressBarPicture(bar.Width(), bar.Height(), percent));
        }
    }

  private:
    std::string product_;
    // Matches no percentage, so the first step paints even when it comes to 0.
    int64_t lastPercent_ = -1;
};

}  // namespace

UninstallWindow::UninstallWindow(InstallerServices& services, FullScreenWindowHost& host,
                                 MessagePoster& queue, UninstallPlaces places,
                                 InstalledProduct product)
    : services_(services),
      host_(host),
      queue_(queue),
      places_(std::move(places)),
      product_(std::move(product)) {
    auto script = std::make_unique<ScriptRoot>();
    // Read from the member, because the parameter of nearly the same name has been moved from by
    // now.
    script->ProductName = product_.Product;
    script->BannerTitle = product_.Product;
    script->BannerFooter = "Uninstall";
    script->MessageCaption = product_.Product + " Setup";
    services_.Context.Script = std::move(script);
}

void UninstallWindow::SetupWindow() {
    queue_.Post(UM_RUNUNINSTALL, 0, 0);
}

void UninstallWindow::Paint(Painter& painter) {
    PaintBackdrop(painter, host_.GetClientRect(), *services_.Context.Script);
}

void UninstallWindow::HandleMessage(const PostedMessage& message) {
    if (host_.IsClosed()) {
        return;
    }
    if (message.Message == UM_RUNUNINSTALL && !ran_) {
        // Set before the run, because RunUninstall pumps messages and a second UM_RUNUNINSTALL
        // handled inside it must not start another removal.
        ran_ = true;
        RunUninstall();
    } else if (message.Message == WM_CLOSE) {
        host_.CloseWindow();
    }
}

void UninstallWindow::RunUninstall() {
    const std::string caption = services_.Context.Script->MessageCaption.Str();
    const std::string& name = product_.Product;
    const int answer = services_.Boxes.Show(
        &host_,
        "Remove " + name +
            " and everything its installation made?\r\rFiles and settings changed since it was "
            "installed are kept.",
        caption, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
        // Any answer but Yes ends here, with result_ still empty.
        code_ = kUninstallKept;
        host_.CloseWindow();
        return;
    }

    RemovalProgress logic(services_, &host_, name);
    std::unique_ptr<ModelessDialog> dialog = logic.CreateModeless();
    // The owner takes no input while the progress dialog is up; it is enabled again before the
    // closing box is shown over it.
    host_.EnableWindow(false);
    // The callback refers to locals of this function, so it goes into a copy and places_ never
    // holds it after the return.
    UninstallPlaces places = places_;
    places.Progress = [&](size_t step, size_t steps, const std::string& what) {
        if (dialog != nullptr) {
            logic.Step(dialog->Controls(), step, steps, what);
        }
    };
    result_ = Uninstall(product_, places);
    code_ = result_.Code;
    dialog.reset();
    host_.EnableWindow(true);

    if (code_ == kUninstallDone) {
        services_.Boxes.Show(&host_, name + " has been removed.", caption, MB_ICONINFORMATION);
    } else if (code_ == kUninstallNoRecord) {
        services_.Boxes.Beep(MB_ICONSTOP);
        services_.Boxes.Show(&host_,
                             "The record of " + name + "'s installation cannot be read, so " +
                                 "nothing was removed.",
                             caption, MB_ICONSTOP);
    } else {
        std::string text = name + " has been removed, but these were kept:\r";
        for (size_t i = 0; i < result_.Kept.size() && i < kKeptShown; ++i) {
            text += "\r" + result_.Kept[i];
        }
        // With 11 kept lines, eight are listed and the last line says "3 more".
        if (result_.Kept.size() > kKeptShown) {
            text += "\r… and " + std::to_string(result_.Kept.size() - kKeptShown) + " more";
        }
        services_.Boxes.Beep(MB_ICONEXCLAMATION);
        services_.Boxes.Show(&host_, text, caption, MB_ICONEXCLAMATION);
    }
    host_.CloseWindow();
}
