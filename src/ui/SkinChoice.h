#pragma once

#include <optional>
#include <string>
#include <vector>

// Which skin is current and where the choice lives. A skin is named by the base name of its
// file in the "skins" folder; the name "Default", exactly as written, means no skin.

inline constexpr const char* DefaultSkinName = "Default";

bool IsDefaultSkin(const std::string& skinName);

// ProgramFolder + "skins/" + skinName + ".ssk".
std::string SkinFilePath(const std::string& programFolder, const std::string& skinName);

// ProgramFolder + ShortName + "_skinfile.ini".
std::string SkinChoiceFilePath(const std::string& programFolder, const std::string& shortName);

// The saved choice: section "data", key "skinfile"; "1" when the file or the value is missing.
std::string LoadSkinName(const std::string& programFolder, const std::string& shortName);
// Rewrites the choice file; raises the store's error when it cannot be written.
void SaveSkinName(const std::string& programFolder, const std::string& shortName,
                  const std::string& skinName);

// The rows of the other-skin list: "Default", then the base names of the ordinary, visible files
// of the folder whose names end in ".ssk", in alphabetical order without regard to case.
// Raises AppError when the folder cannot be listed.
std::vector<std::string> OtherSkinRows(const std::string& skinsFolder);

// The preview step: the name to apply when the selection differs from what was last previewed
// (which it then becomes), nothing otherwise.
std::optional<std::string> NextPreview(const std::string& selectedSkin, std::string& previewedSkin);
