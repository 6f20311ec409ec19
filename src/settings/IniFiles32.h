#pragma once

#include <QtGlobal>
#include <cstdint>
#include <string>
#include <vector>

// The INI file store through which every settings file is read and written.
// The whole file is held as lines; every write edits the lines and rewrites the file at once.
// Texts are 8-bit strings, used as bytes.
class TIniFile32 final {
public:
    // Loads the file when it exists; raises AppError "Cannot open file ..." when it cannot be read.
    explicit TIniFile32(std::string fileName);

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Each write raises AppError "Cannot create file ..." when the file cannot be saved.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    const std::string FileName;

private:
    Q_DISABLE_COPY_MOVE(TIniFile32)

    void LoadLines();
    void SaveLines() const;
    // Index of the section's header line, or -1.
    int FindSection(const std::string& section) const;

    static bool IsSectionLine(const std::string& line);
    static std::string KeyOfLine(const std::string& line);
    static std::string ValueOfLine(const std::string& line);

    std::vector<std::string> Lines;
};
