// A string held by a script record: absent, or present with at least one
// byte. An empty text is never kept; assigning one leaves the string absent,
// which is also how the object stream carries it (length 0).
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ScriptString {
  public:
    ScriptString() = default;
    ScriptString(std::string_view text) { Set(text); }  // NOLINT: implicit by design
    ScriptString(const char* text) { Set(text != nullptr ? std::string_view(text) : ""); }
    ScriptString(std::string text) {  // NOLINT
        if (!text.empty()) {
            value_ = std::move(text);
        }
    }

    // Replaces the text; an empty `text` makes the string absent.
    void Set(std::string_view text) {
        if (text.empty()) {
            value_.reset();
        } else {
            value_.emplace(text);
        }
    }
    void Reset() { value_.reset(); }

    bool Present() const { return value_.has_value(); }
    explicit operator bool() const { return Present(); }
    // The text, or "" when absent.
    std::string_view View() const {
        return value_ ? std::string_view(*value_) : std::string_view();
    }
    std::string Str() const { return value_ ? *value_ : std::string(); }
    size_t Length() const { return value_ ? value_->size() : 0; }

    bool operator==(const ScriptString& other) const = default;

  private:
    std::optional<std::string> value_;
};
