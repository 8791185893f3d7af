// Inputs for the codec's tests: the kinds of content that exercise literals,
// short and long matches, overlapping copies and the blank-filled window.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct SampleInput {
    const char* name;
    std::string bytes;
};

inline std::string RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) {
        c = static_cast<char>(rng() & 0xFF);
    }
    return s;
}

// Text-like data: words from a small vocabulary, so matches of every length
// and distance occur.
inline std::string WordySample(size_t n, uint32_t seed) {
    static const char* const kWords[] = {"the ",   "install ", "script ", "disk ", "file ",
                                         "group ", "\r\n",     "  ",      "SZDD ", "window "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        s += kWords[rng() % 10];
        if (rng() % 7 == 0) {
            s += static_cast<char>(rng() & 0xFF);
        }
    }
    s.resize(n);
    return s;
}

inline std::vector<SampleInput> SampleInputs() {
    std::string mixed = WordySample(70000, 1) + std::string(5000, '\0') + RandomBytes(20000, 2) +
                        WordySample(30000, 3);
    return {
        {"empty", ""},
        {"one_byte", "A"},
        {"two_bytes", "AB"},
        {"blanks", std::string(300, ' ')},  // all of it matches the initial window
        {"run", std::string(10000, 'x')},   // overlapping copies at distance 1
        {"short_text", "hello hello hello\r\n"},
        {"random", RandomBytes(9000, 7)},
        {"wordy", WordySample(50000, 9)},
        {"mixed", mixed},
    };
}
