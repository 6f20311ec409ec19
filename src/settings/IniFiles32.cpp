/*
 * Keeps an INI file as a list of byte lines. The constructor loads the file and splits it into
 * those lines. A read finds the section's header and then searches for the key up to the next
 * section line. Each write edits the list and saves every line back. Section headers match without
 * regard to case through the system code page, while keys match exactly after trimming. Integers
 * are parsed here from decimal or hexadecimal text, so numbers stored by WriteInteger come back
 * whole through ReadInteger.
 */
#include "settings/IniFiles32.h"

#include "platform/AppError.h"
#include "platform/AtomicFileWrite.h"
#include "platform/WholeFile.h"

#include <QString>
#include <QStringDecoder>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// Every byte from NUL to space counts as blank, control bytes included; bytes of 128 and above
// never do, since the char is read unsigned.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string Trimmed(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A to Z fold; any other byte, including those of multi-byte characters, must match exactly.
bool EqualAsciiIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// A byte-order mark is kept as a character: a line that starts with one is not the line
// without it.
std::optional<QString> DecodeLocal(std::string_view text) {
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    // One byte sequence that is invalid in the code page makes the whole text undecodable, and the
    // caller then keeps its ASCII result.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

// Section names compare without regard to case in the system's code page. Texts that are not
// valid in it compare by their ASCII letters only, so two different undecodable names never meet.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // The ASCII check runs first and settles most headers without decoding, e.g. "[Option]"
    // against "[option]".
    if (EqualAsciiIgnoringCase(a, b)) {
        return true;
    }
    const std::optional<QString> decodedA = DecodeLocal(a);
    const std::optional<QString> decodedB = DecodeLocal(b);
    // Both sides must decode: if either text is undecodable, the names are unequal.
    return decodedA && decodedB && decodedA->compare(*decodedB, Qt::CaseInsensitive) == 0;
}

// Splits at CR, LF or CR LF; a NUL ends the text; a final line break opens no further line.
std::vector<std::string> SplitLines(std::string_view text) {
    // Anything after the first NUL is dropped; with no NUL, find gives npos and substr keeps the
    // whole text.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Example: "a\r\n\r\nb" gives "a", "" and "b"; "a\n" gives only "a"; an empty text gives no
    // lines.
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // A CR directly followed by LF is one break; a lone CR or a lone LF each ends a line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Up to eight hexadecimal digits, taken as a 32-bit two's-complement pattern.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    // With at most eight digits the value never passes 32 bits, so no overflow check is needed:
    // "FFFFFFFF" is 4294967295.
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Decimal digits whose magnitude fits a signed 32-bit value with the given sign.
std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    // The negative limit is one larger, so "-2147483648" is accepted while "2147483648" is
    // refused.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        // Checked after every digit, so the 64-bit magnitude stays bounded however long the text
        // is.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// An optional sign, then decimal digits or a hexadecimal marker ("$", "0x", "0X", "x", "X")
// with hexadecimal digits; the whole text must be used.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t markerLength = 0;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        markerLength = 1;
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        markerLength = 2;
    }
    // Without a marker, the text after the sign must be all decimal digits; a second sign or inner
    // blanks make it unreadable.
    if (markerLength == 0) {
        return ParseDecimal(text, negative);
    }
    const std::optional<std::uint32_t> pattern = ParseHex(text.substr(markerLength));
    if (!pattern) {
        return std::nullopt;
    }
    // A negative hexadecimal value is negated modulo 2^32: "-$1" gives 0xFFFFFFFF, which is -1,
    // the same as "$FFFFFFFF".
    const std::uint32_t value = negative ? 0u - *pattern : *pattern;
    return static_cast<std::int32_t>(value);
}

// No settings or language file comes near this; a bigger file is taken for something else.
constexpr std::int64_t MaxIniFileSize = 16 * 1024 * 1024;

} // namespace

// A missing file, or one whose existence cannot be checked, leaves Lines empty; the first write
// then saves a new file at FileName.
TIniFile32::TIniFile32(std::string fileName) : FileName(std::move(fileName)) {
    std::error_code ignored;
    if (std::filesystem::exists(FileName, ignored)) {
        LoadLines();
    }
}

void TIniFile32::LoadLines() {
    // Any error ReadWholeFile reports is raised as CannotOpenFileError with its reason.
    const WholeFile file = ReadWholeFile(FileName, MaxIniFileSize);
    if (file.Error) {
        throw CannotOpenFileError(FileName, file.Error->Reason());
    }
    Lines = SplitLines(file.Bytes);
}

void TIniFile32::SaveLines() const {
    std::string text;
    // Every line, the last included, gets CR LF. SplitLines drops only that final break, so a file
    // that is loaded and saved keeps its lines.
    for (const std::string& line : Lines) {
        text += line;
        text += "\r\n";
    }
    // A returned reason means the write failed; it is raised as CannotCreateFileError.
    if (const std::optional<std::string> reason = WriteFileAtomically(FileName, text)) {
        throw CannotCreateFileError(FileName, *reason);
    }
}

int TIniFile32::FindSection(const std::string& section) const {
    // The line must equal the header exactly apart from case: blanks around it or text after the
    // bracket prevent a match, and the first matching line wins.
    const std::string header = "[" + section + "]";
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (EqualIgnoringCase(Lines[i], header)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Unlike FindSection, this trims the line first, so any bracketed line ends the previous section's
// keys.
bool TIniFile32::IsSectionLine(const std::string& line) {
    const std::string text = Trimmed(line);
    return !text.empty() && text.front() == '[' && text.back() == ']';
}

std::string TIniFile32::KeyOfLine(const std::string& line) {
    // Only the first "=" splits, so a value may hold more "=" bytes; a line without one has the
    // empty key.
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? std::string()
                                       : Trimmed(std::string_view(line).substr(0, equals));
}

std::string TIniFile32::ValueOfLine(const std::string& line) {
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? std::string()
                                       : Trimmed(std::string_view(line).substr(equals + 1));
}

std::string TIniFile32::ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
    const int header = FindSection(section);
    if (header < 0) {
        return defaultValue;
    }
    // Searches from the line after the header up to the next section line; the first line whose
    // trimmed key equals key, case included, decides.
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < Lines.size(); ++i) {
        if (IsSectionLine(Lines[i])) {
            break;
        }
        if (KeyOfLine(Lines[i]) == key) {
            const std::string value = ValueOfLine(Lines[i]);
            // An empty value counts as missing. An empty key would match every line without "=",
            // so it also gives the default.
            return (!key.empty() && !value.empty()) ? value : defaultValue;
        }
    }
    return defaultValue;
}

std::int32_t TIniFile32::ReadInteger(const std::string& section, const std::string& key,
                                     std::int32_t defaultValue) const {
    // Missing or empty entries come back as "", which ParseInteger refuses, so they give
    // defaultValue.
    std::string text = ReadString(section, key, "");
    // E.g. "0x1F" becomes "$1F", which parses as 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.replace(0, 2, "$");
    }
    return ParseInteger(text).value_or(defaultValue);
}

bool TIniFile32::ReadBool(const std::string& section, const std::string& key,
                          bool defaultValue) const {
    // Any readable non-zero integer is true, e.g. "2" or "$FF"; text that is not an integer gives
    // defaultValue.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile32::WriteString(const std::string& section, const std::string& key,
                             const std::string& value) {
    const std::string entry = key + "=" + value;
    const int header = FindSection(section);
    // A missing section is appended after a blank line, with the entry under it unless the key is
    // empty.
    if (header < 0) {
        Lines.emplace_back();
        Lines.push_back("[" + section + "]");
        if (!key.empty()) {
            Lines.push_back(entry);
        }
    } else if (!key.empty()) {
        std::size_t i = static_cast<std::size_t>(header) + 1;
        while (i < Lines.size() && !IsSectionLine(Lines[i]) && KeyOfLine(Lines[i]) != key) {
            ++i;
        }
        // If the key is found, its whole line is replaced. Otherwise the entry goes just before
        // the next header, after any blank lines that end the section, or at the end of the file.
        if (i < Lines.size() && !IsSectionLine(Lines[i])) {
            Lines[i] = entry;
        } else {
            Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(i), entry);
        }
    }
    // The file is saved even when nothing changed, e.g. for an empty key in an existing section.
    SaveLines();
}

void TIniFile32::WriteInteger(const std::string& section, const std::string& key,
                              std::int32_t value) {
    // std::to_string gives plain decimal, e.g. "-1", which ReadInteger reads back exactly.
    WriteString(section, key, std::to_string(value));
}

void TIniFile32::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
