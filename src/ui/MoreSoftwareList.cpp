/*
 * Builds the path of a program's more-software list and reads its pages from section "data": a
 * Count, then the keys "More" + n for the file and "More" + n + "Name" for the caption.
 */
#include "ui/MoreSoftwareList.h"

#include "settings/IniFiles32.h"

std::string MoreSoftwareListName(const std::string& programFolder, const std::string& shortName) {
    return programFolder + "More/" + shortName + "_MoreData.ini";
}

std::vector<TMorePage> ReadMoreSoftwareList(const std::string& fileName) {
    const TIniFile32 list(fileName);
    // A missing Count reads as 0, and a zero or negative Count gives an empty list because the
    // loop never runs.
    const std::int32_t count = list.ReadInteger("data", "Count", 0);
    std::vector<TMorePage> pages;
    for (std::int32_t n = 0; n < count; ++n) {
        // Page 0 uses the keys "More0" and "More0Name".
        const std::string key = "More" + std::to_string(n);
        pages.push_back(
            {list.ReadString("data", key, "None"), list.ReadString("data", key + "Name", "None")});
    }
    return pages;
}
