#pragma once

#include <string>
#include <vector>

// One page of the more-software window.
struct TMorePage {
    // The page's file, relative to the folder "More".
    std::string File;
    // The caption of its tab.
    std::string Name;

    bool operator==(const TMorePage&) const = default;
};

// ProgramFolder + "More/" + ShortName + "_MoreData.ini".
std::string MoreSoftwareListName(const std::string& programFolder, const std::string& shortName);

// The pages the list names, Count of them, section "data"; a missing list has none, a missing
// entry is "None".
std::vector<TMorePage> ReadMoreSoftwareList(const std::string& fileName);
