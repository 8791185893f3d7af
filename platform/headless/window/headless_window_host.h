// A window that exists only as state, for tests: it records what the logic
// did to it and lets the test play the user's part.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/window/window_host.h"

class HeadlessWindowHost : public WindowHost {
  public:
    // A system that reports version 3.95 (no Switch To), caption height 20.
    HeadlessWindowHost();

    void Create(int x, int y, int width, int height, bool topmost) override;
    void SetCaption(std::string_view caption) override { caption_ = caption; }
    std::string GetCaption() override { return caption_; }
    void Invalidate() override { ++invalidations_; }
    WindowRect GetWindowRect() override { return window_; }
    WindowRect GetClientRect() override;
    int CaptionHeight() override { return captionHeight_; }
    void SetWindowPos(ZOrder order) override;
    BitmapSize StretchBitmap(std::string_view name, WindowRect dest) override;
    int MenuItemCount() override { return menu_.Count(); }
    bool DeleteMenuItem(int pos) override { return menu_.Delete(pos); }
    void AppendMenuItem(unsigned flags, int id, std::string_view text) override {
        menu_.Append(flags, id, text);
    }
    void CheckMenuItem(int pos, bool checked) override { menu_.Check(pos, checked); }
    MenuItem GetMenuItem(int pos) override { return menu_.Get(pos); }
    uint32_t GetVersion() override { return version_; }
    void DefaultSysCommand(int id) override { defaultCommands_.push_back(id); }

    // Test controls.
    void SetVersion(uint32_t version);  // also resets the menu to that version's
    void SetCaptionHeight(int height) { captionHeight_ = height; }
    void MoveTo(int x, int y);
    // Bitmaps StretchBitmap knows, with their sizes (BUTTON_0..5 are 118 x 25
    // by default).
    void SetBitmap(const std::string& name, BitmapSize size) { bitmaps_[name] = size; }

    bool created() const { return created_; }
    bool topmost() const { return topmost_; }
    int invalidations() const { return invalidations_; }
    const std::vector<ZOrder>& zOrders() const { return zOrders_; }
    const std::vector<std::string>& drawn() const { return drawn_; }
    const std::vector<int>& defaultCommands() const { return defaultCommands_; }
    const std::vector<MenuItem>& menu() const { return menu_.All(); }

  private:
    bool created_ = false;
    bool topmost_ = false;
    std::string caption_;
    WindowRect window_;
    int captionHeight_ = 20;
    int invalidations_ = 0;
    uint32_t version_ = 0;
    std::vector<ZOrder> zOrders_;
    std::vector<std::string> drawn_;
    std::vector<int> defaultCommands_;
    MenuItems menu_;
    std::map<std::string, BitmapSize, std::less<>> bitmaps_;
};
