#include "installer/options_dialog.h"

#include <string>

#include "installer/confirm_cancel.h"
#include "installer/dialog_ids.h"
#include "installer/format_text.h"
#include "platform/text.h"

namespace {

constexpr int kSizeDigits = 11;  // "-2147483648"

}  // namespace

// The whole number: cutting it to its first digits would show a wrong size.
std::string SizeText(int32_t size) {
    return std::to_string(size);
}

void OptionsDialog::SetupDialog(DialogControls& dialog) {
    ScriptRoot& script = Script();
    for (int k = 0; k < 3; ++k) {
        SetupReadOnlyText(dialog, OptionsIds::Text(k + 1), script.OptionalText[k].View());
    }
    for (int k = 1; k <= 3; ++k) {
        dialog.SetCheck(OptionsIds::Yes(k), true);
    }
    FormatItemText(dialog, OptionsIds::kRequiredSize, kSizeDigits,
                   {std::string_view(SizeText(script.RequiredSize))});
    for (int k = 0; k < 3; ++k) {
        FormatItemText(dialog, OptionsIds::Size(k + 1), kSizeDigits,
                       {std::string_view(SizeText(script.OptionalSize[k]))});
    }
    RecomputeTotal(dialog);
    // The rows of absent groups are cut off, not removed: their "Yes" stays.
    const int cutAt = script.OptionalGroupCount == 1   ? OptionsIds::Size(2)
                      : script.OptionalGroupCount == 2 ? OptionsIds::Size(3)
                                                       : 0;
    if (cutAt != 0) {
        WindowRect r = dialog.GetWindowRect();
        r.Bottom = dialog.GetControlRect(cutAt).Top;
        dialog.MoveWindow(r);
    }
    InstallDialog::SetupDialog(dialog);
}

void OptionsDialog::RecomputeTotal(DialogControls& dialog) {
    ScriptRoot& script = Script();
    // 32-bit arithmetic as stored; unsigned so a sum past 2^31 wraps
    // instead of being undefined.
    uint32_t total = static_cast<uint32_t>(script.RequiredSize);
    for (int k = 1; k <= 3; ++k) {
        const bool yes = dialog.IsChecked(OptionsIds::Yes(k));
        if (yes) {
            total += static_cast<uint32_t>(script.OptionalSize[k - 1]);
        }
        script.OptionalChosen[k - 1] = yes ? 1 : 0;
    }
    script.TotalSize = static_cast<int32_t>(total);
    // Whole, as the sizes above: a cut figure would be a wrong one.
    dialog.SetText(OptionsIds::kTotalSize, std::to_string(script.TotalSize) + " bytes");
}

void OptionsDialog::Command(DialogControls& dialog, int id, int code) {
    if (KillFocusRule(dialog, id, code)) {
        return;
    }
    if (code == BN_CLICKED && id != kIdOk) {
        RecomputeTotal(dialog);
    }
    if (id == kIdCancel && code == BN_CLICKED) {
        if (ConfirmCancel(services_, &dialog) == 1) {
            dialog.EndDialog(2);
        }
        return;
    }
    InstallDialog::Command(dialog, id, code);
}
