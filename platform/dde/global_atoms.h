// The global atom table: short names shared between windows as 16-bit
// numbers, counted by reference.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class GlobalAtoms {
  public:
    // The lowest atom number; every atom is at least this.
    static constexpr uint16_t kFirstAtom = 0xC000;
    // Longest name, in bytes.
    static constexpr size_t kMaxName = 255;

    // Adds a reference to the atom of `name` (matched without regard to the
    // case of a to z), making it when it is new. 0 for an empty or too long
    // name, or when the table is full.
    uint16_t Add(std::string_view name);
    // The atom of `name` (the same rule), or 0 when there is none.
    uint16_t Find(std::string_view name) const;
    // Drops one reference; the atom goes with its last. False for no atom.
    bool Delete(uint16_t atom);
    // The name as it was first added; "" for no atom.
    std::string Name(uint16_t atom) const;
    // Atoms alive.
    int Count() const { return static_cast<int>(atoms_.size()); }

  private:
    struct Atom {
        std::string Name;
        int References = 0;
    };
    std::map<uint16_t, Atom> atoms_;
};
