/*
 * Keeps the program's path and a first-run flag under a per-program registry key, and tells
 * whether this start is the first.
 */
#include "app/ProgramMarker.h"

#include "platform/Registry.h"

std::string ProgramMarkerKey(const std::string& shortName) {
    return "Software/" + shortName;
}

bool WriteProgramMarker(Registry& registry, const std::string& shortName,
                        const std::string& executablePath) {
    const std::unique_ptr<RegistryKey> key = registry.OpenKey(ProgramMarkerKey(shortName), true);
    // Written before the FirstRun test, so the path is refreshed at every start, not only the
    // first.
    key->WriteString("Path", executablePath);
    if (key->ReadString("FirstRun") == "false") {
        return false;
    }
    key->WriteString("FirstRun", "false");
    return true;
}
