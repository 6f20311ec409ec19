/*
 * Fills the edition profile from its row of brand values plus a version text read from an INI file
 * for that edition. The texts not taken from the row are the same for every edition.
 */
#include "ui/EditionProfile.h"

#include "settings/IniFiles32.h"
#include "ui/EditionRows.h"

std::string ReadVersionText(const std::string& programFolder, const std::string& shortName) {
    // Example: folder "/app/" and short name "Abc" read "/app/Abc_verdata.ini". No separator is
    // added, so the folder must end with one.
    const TIniFile32 ini(programFolder + shortName + "_verdata.ini");
    return ini.ReadString("data", "version", "1.0");
}

void ApplyEditionProfile(TEditionProfile& profile, int editionIndex,
                         const std::function<std::string(const std::string&)>& readVersionText) {
    const TEditionRow& row = EditionRow(editionIndex);
    profile.ShortName = row.ShortName;
    // Must run before VersionLine is built from it below.
    profile.VersionText = readVersionText(profile.ShortName);
    profile.AboutCaption = "About";
    profile.BrandName = row.BrandName;
    profile.ProductTitle = row.ProductTitle;
    profile.VersionLine = "Version:" + profile.VersionText;
    profile.EditionLabel = "General";
    profile.CopyrightLine = row.CopyrightLine;
    profile.CompanyName = row.CompanyName;
    profile.HomePage = row.HomePage;
    profile.SupportMail = row.SupportMail;
    profile.HelpFile = row.HelpFile;
    profile.LanguageList = {"English", "Chinese"};
    // -1 makes PlanLanguageMenu hide the language menu and apply no language.
    profile.LanguageIndex = -1;
}
