// Told by the desktop-menu writer about each file it writes, before and
// after, so that what it made can be taken back.
#pragma once

#include <string>

class MenuFileObserver {
  public:
    virtual ~MenuFileObserver() = default;
    // `path` is about to be written; its folders may still be missing.
    virtual void WillWriteMenuFile(const std::string& path) = 0;
    // `path` is whole in place.
    virtual void MenuFileWritten(const std::string& path) = 0;
};
