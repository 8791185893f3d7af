// The control ids of the installer's dialog templates
// (resources/install/install.dlg), named once a template. OK and Cancel are
// 1 and 2 in every template.
#pragma once

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// "README": the read-me text.
namespace ReadMeIds {
constexpr int kText = 101;
}  // namespace ReadMeIds

// "OPTS": the required size, and for optional group k (1 to 3) its size
// (k·100 + 1), its text (k·100 + 10) and its Yes and No buttons (k·100 + 21,
// k·100 + 22); the total.
namespace OptionsIds {
constexpr int kRequiredSize = 50;
constexpr int kTotalSize = 60;
constexpr int Size(int k) {
    return k * 100 + 1;
}
constexpr int Text(int k) {
    return k * 100 + 10;
}
constexpr int Yes(int k) {
    return k * 100 + 21;
}
constexpr int No(int k) {
    return k * 100 + 22;
}
}  // namespace OptionsIds

// "TARGET": the directory box, the back button, the size line.
namespace TargetIds {
constexpr int kDirectory = 101;
constexpr int kBack = 102;
constexpr int kSpaceLine = 103;
}  // namespace TargetIds

// "GROUP": the group name box.
namespace GroupIds {
constexpr int kName = 101;
}  // namespace GroupIds

// "CANCEL": the icon.
namespace CancelIds {
constexpr int kIcon = 100;
}  // namespace CancelIds

// "WAIT" (and "UNINST", which has the same controls): "Installing NAME to",
// the destination, the byte count, the bar's frame, the description.
namespace WaitIds {
constexpr int kInstalling = 101;
constexpr int kDestination = 102;
constexpr int kBytesCopied = 103;
constexpr int kBar = 105;
constexpr int kDescription = 106;
}  // namespace WaitIds

// "NEWDSK": the source directory box and the disk's prompt.
namespace NewDiskIds {
constexpr int kSourceDir = 101;
constexpr int kPrompt = 102;
}  // namespace NewDiskIds
