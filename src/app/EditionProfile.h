#pragma once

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
    int LanguageIndex = 0;
};
