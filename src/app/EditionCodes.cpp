/*
 * Maps the edition code in the program folder's Initialize.ini to a row of the edition table; an
 * unknown code, or a missing key read as 0, gives row 0.
 */
#include "app/EditionCodes.h"

#include "settings/IniFiles32.h"

int EditionIndexForCode(std::int32_t editionCode) {
    switch (editionCode) {
    case 85446465:
        return 1;
    case 85756756:
        return 2;
    case 34526545:
        return 3;
    default:
        return 0;
    }
}

int GetEditionIndex(const std::string& programFolder) {
    const TIniFile32 ini(programFolder + "Initialize.ini");
    return EditionIndexForCode(ini.ReadInteger("Program", "Software", 0));
}
