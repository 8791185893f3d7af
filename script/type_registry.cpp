/*
 * Holds the table that links type ids, record kinds and reader functions, searched linearly in
 * either direction. Register refuses a bad entry by ending the program, so a lookup has at most
 * one match.
 */
#include "script/type_registry.h"

#include <cstdio>
#include <cstdlib>

void ScriptFatal(const char* message) {
    std::fprintf(stderr, "install script: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

void TypeRegistry::Register(const RegistryEntry& entry) {
    if (entry.TypeId == 0) {
        ScriptFatal("type id 0 cannot be registered");
    }
    if (entry.Reader == nullptr) {
        ScriptFatal("a record type needs a reader");
    }
    if (ById(entry.TypeId) != nullptr) {
        ScriptFatal("type id registered twice");
    }
    if (ByKind(entry.Kind) != nullptr) {
        ScriptFatal("record kind registered twice");
    }
    // Adding an entry may move the others in memory, so a pointer from ById or ByKind must not be
    // kept across a later Register.
    entries_.push_back(entry);
}

const RegistryEntry* TypeRegistry::ById(uint16_t typeId) const {
    for (const RegistryEntry& e : entries_) {
        if (e.TypeId == typeId) {
            return &e;
        }
    }
    return nullptr;
}

const RegistryEntry* TypeRegistry::ByKind(RecordKind kind) const {
    for (const RegistryEntry& e : entries_) {
        if (e.Kind == kind) {
            return &e;
        }
    }
    return nullptr;
}

TypeRegistry& Registry() {
    // Built on the first call, so it exists whenever another function asks for it.
    static TypeRegistry registry;
    return registry;
}

void RegisterRecordType(const RegistryEntry& entry) {
    Registry().Register(entry);
}
