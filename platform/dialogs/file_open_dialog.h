// The file-open dialog.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class FileOpenDialog {
public:
    virtual ~FileOpenDialog() = default;
    // Opens on `initialSpec` (a directory and a pattern such as
    // "/home/u/notes/*.CDF", or just "*"), and answers the full path the user
    // chose, which need not exist yet; nullopt when the user cancels.
    virtual std::optional<std::string> Run(std::string_view initialSpec) = 0;
};
