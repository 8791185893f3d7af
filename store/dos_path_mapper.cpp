/*
 * Reads the environment's drive map once and shares it with the returned function, so copies of
 * that function use one DriveMap.
 */
#include "store/dos_path_mapper.h"

#include <memory>

#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"

DosPathMapper EnvironmentDosPathMapper() {
    auto drives = std::make_shared<DriveMap>(DriveMap::DevicesFromEnvironment());
    return [drives](std::string_view dosPath) {
        DosPath parsed;
        return ParseDosPath(dosPath, &parsed) ? drives->LinuxPath(parsed) : std::string();
    };
}
