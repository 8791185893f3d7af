// The registry through which an object stream turns type ids into records
// and records back into type ids.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/script_record.h"

class ObjectStream;

struct RegistryEntry {
    uint16_t TypeId = 0;  // nonzero, unique among registered types
    RecordKind Kind{};    // the record this id stands for
    // Builds a new record of `Kind` from the stream, reading its body.
    std::unique_ptr<ScriptRecord> (*Reader)(ObjectStream& stream) = nullptr;
};

class TypeRegistry {
  public:
    // Adds `entry`. A type id of 0, an id or kind already registered, or a
    // missing reader is a programming error: the program ends at once.
    void Register(const RegistryEntry& entry);

    // The entry with `typeId`, or nullptr.
    const RegistryEntry* ById(uint16_t typeId) const;
    // The entry of `kind`, or nullptr.
    const RegistryEntry* ByKind(RecordKind kind) const;

    // Every entry, in the order registered.
    const std::vector<RegistryEntry>& Entries() const { return entries_; }

  private:
    std::vector<RegistryEntry> entries_;
};

// The program's registry, filled once at start-up before the first read.
TypeRegistry& Registry();

// Registers `entry` in the program's registry (see TypeRegistry::Register).
void RegisterRecordType(const RegistryEntry& entry);

// Ends the program at once with `message` on standard error: the response to
// a programming error.
[[noreturn]] void ScriptFatal(const char* message);
