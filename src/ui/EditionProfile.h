#pragma once

#include <functional>
#include <string>
#include <vector>

// The program-wide texts and names of the running edition, read-only once the main window's
// create sequence has filled them.
struct TEditionProfile {
    std::string ShortName;
    std::string VersionText;
    std::string AboutCaption;
    std::string BrandName;
    std::string ProductTitle;
    std::string VersionLine;
    std::string EditionLabel;
    std::string CompanyName;
    std::string CopyrightLine;
    std::string HomePage;
    std::string SupportMail;
    std::string HelpFile;
    std::vector<std::string> LanguageList;
    int LanguageIndex = -1;
};

// ProgramFolder + ShortName + "_verdata.ini", section "data", key "version", default "1.0".
// Raises AppError when the file exists but cannot be read.
std::string ReadVersionText(const std::string& programFolder, const std::string& shortName);

// Copies row `editionIndex` (0 to 3) into the profile; readVersionText is handed the row's
// ShortName and gives VersionText.
void ApplyEditionProfile(TEditionProfile& profile, int editionIndex,
                         const std::function<std::string(const std::string&)>& readVersionText);
