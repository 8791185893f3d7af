/*
 * Checks that script types land in the registry in one fixed order, can be looked up by id and by
 * kind, and that bad registrations end the program.
 */
#include "script/type_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "script/script_disk.h"
#include "script/script_types.h"

namespace {

TEST(TypeRegistryTest, ScriptTypesAreRegisteredInTheDesignedOrder) {
    TypeRegistry registry;
    RegisterScriptTypes(registry);
    const std::vector<uint16_t> order = {110, 111, 102, 104, 101, 103, 109, 106, 108, 105, 100};
    std::vector<uint16_t> registered;
    for (const RegistryEntry& e : registry.Entries()) {
        registered.push_back(e.TypeId);
    }
    EXPECT_EQ(registered, order);
    for (uint16_t id : order) {
        const RegistryEntry* e = registry.ById(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(static_cast<uint16_t>(e->Kind), id);
        EXPECT_EQ(registry.ByKind(e->Kind), e);
    }
    // 107 is a gap in the run from 100 to 111, and 0 is refused as an id, so both lookups give
    // null.
    EXPECT_EQ(registry.ById(107), nullptr);
    EXPECT_EQ(registry.ById(0), nullptr);
}

TEST(TypeRegistryDeathTest, BadRegistrationsEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TypeRegistry registry;
    RegisterScriptTypes(registry);
    // The statement runs in a child process, so the registry in this process is left unchanged.
    EXPECT_DEATH(RegisterScriptTypes(registry), "registered twice");
    TypeRegistry other;
    EXPECT_DEATH(other.Register({0, RecordKind::ScriptDisk, &ScriptDisk::Read}), "type id 0");
    EXPECT_DEATH(other.Register({101, RecordKind::ScriptDisk, nullptr}), "reader");
}

}  // namespace
