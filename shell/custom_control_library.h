// The custom-control library the utility's dialogs and boxes are drawn with,
// as a counted reference: the application takes one when it starts and gives
// it back when it closes. Giving back a reference that is not held does
// nothing, so a close that runs twice releases the library once.
#pragma once

#include <functional>

class CustomControlLibrary {
  public:
    // Takes a reference.
    void Load() { ++references_; }
    // Gives one back; false (nothing changes) when none is held.
    bool Free() {
        if (references_ == 0)
            return false;
        --references_;
        if (onFree_)
            onFree_();
        return true;
    }
    int References() const { return references_; }
    // Called after each reference given back (tests watch the close order).
    void SetOnFree(std::function<void()> onFree) { onFree_ = std::move(onFree); }

  private:
    int references_ = 0;
    std::function<void()> onFree_;
};
