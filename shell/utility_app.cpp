/*
 * Stands between the window layer and a window that exists only after InitMainWindow; until then
 * the handlers do nothing or return an empty answer. CanClose frees the library and Resume loads
 * it again, so a close that does not go through must be followed by Resume.
 */
#include "shell/utility_app.h"

UtilityApp::UtilityApp(const char* name, const ToolbarServices& services, std::string settingsPath,
                       std::string commandLine, CustomControlLibrary& library)
    : name_(name),
      services_(services),
      settingsPath_(std::move(settingsPath)),
      commandLine_(std::move(commandLine)),
      library_(library) {}

void UtilityApp::InitMainWindow() {
    library_.Load();
    // The window is handed a pointer into commandLine_, which is declared before window_ and
    // therefore destroyed after it.
    window_ =
        std::make_unique<ToolbarWindow>(services_, settingsPath_, commandLine_.c_str(), name_);
    window_->SetupWindow();
}

void UtilityApp::SetupWindow() {
    if (window_)
        window_->SetupWindow();
}

void UtilityApp::Paint() {
    if (window_)
        window_->Paint();
}

void UtilityApp::LButtonDown(int16_t x) {
    if (window_)
        window_->LButtonDown(x);
}

void UtilityApp::LButtonUp(int16_t x) {
    if (window_)
        window_->LButtonUp(x);
}

void UtilityApp::SysCommand(int id) {
    if (window_)
        window_->SysCommand(id);
}

bool UtilityApp::CanClose() {
    library_.Free();
    return window_ ? window_->CanClose() : true;
}

void UtilityApp::Resume() {
    library_.Load();
    if (window_)
        window_->Resume();
}

std::string UtilityApp::ToolTip(int16_t x) {
    return window_ ? window_->ToolTip(x) : std::string();
}

void UtilityApp::HandleMessage(const PostedMessage& message) {
    if (window_)
        window_->HandleMessage(message);
}
