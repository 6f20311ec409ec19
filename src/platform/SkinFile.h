#pragma once

#include <QString>
#include <string>

// A skin file is a Qt style sheet in UTF-8 whose text opens with the header comment
// "/* Velmora skin: <name>" (an optional byte order mark and blank space may come first).
struct SkinSheet {
    // The name the header gives the skin.
    QString Name;
    // The whole text, header included, as handed to the windows.
    QString StyleSheet;
};

// Reads the skin file at path. Raises AppError "Failed to read skin file!" when the file cannot
// be read, is not valid UTF-8, is larger than MaxSkinFileSize or lacks the header.
SkinSheet ReadSkinFile(const std::string& path);

// No real skin comes near this; a bigger file is taken for something else.
inline constexpr qint64 MaxSkinFileSize = 1024 * 1024;

// The text of the error for a skin file that exists but cannot be used.
inline constexpr const char* SkinFileError = "Failed to read skin file!";
