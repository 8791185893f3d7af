/*
 * Keeps names in a map ordered by atom number, each with a reference count. Add reuses the number
 * Find reports or fills the lowest gap; Delete undoes one Add and, at zero, frees the number for
 * reuse.
 */
#include "platform/dde/global_atoms.h"
#include "platform/text.h"

namespace {


}  // namespace

uint16_t GlobalAtoms::Add(std::string_view name) {
    if (name.empty() || name.size() > kMaxName) {
        return 0;
    }
    if (const uint16_t known = Find(name); known != 0) {
        ++atoms_[known].References;
        return known;
    }
    // The lowest free number.
    uint32_t number = kFirstAtom;
    // Keys come in ascending order, so the first mismatch is a gap: with 0xC000 and 0xC002 taken,
    // the loop stops at 0xC001.
    for (const auto& entry : atoms_) {
        if (entry.first != number) {
            break;
        }
        ++number;
    }
    if (number > 0xFFFF) {
        return 0;
    }
    atoms_[static_cast<uint16_t>(number)] = Atom{std::string(name), 1};
    return static_cast<uint16_t>(number);
}

uint16_t GlobalAtoms::Find(std::string_view name) const {
    for (const auto& [number, atom] : atoms_) {
        if (EqualNoCase(atom.Name, name)) {
            return number;
        }
    }
    return 0;
}

bool GlobalAtoms::Delete(uint16_t atom) {
    auto it = atoms_.find(atom);
    if (it == atoms_.end()) {
        return false;
    }
    if (--it->second.References == 0) {
        atoms_.erase(it);
    }
    return true;
}

std::string GlobalAtoms::Name(uint16_t atom) const {
    auto it = atoms_.find(atom);
    return it != atoms_.end() ? it->second.Name : std::string();
}
