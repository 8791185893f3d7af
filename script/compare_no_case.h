// Key comparison of the script's sorted lists.
#pragma once

#include <string_view>

// Compares two texts byte by byte as unsigned values after folding the
// letters a to z onto A to Z (no other byte is folded). The first difference
// decides; a text sorts before every longer text that begins with it.
// Answers a negative number, 0 or a positive number.
int CompareNoCase(std::string_view a, std::string_view b);
