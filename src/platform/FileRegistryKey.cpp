#include "platform/FileRegistryKey.h"

#include "platform/AppError.h"
#include "platform/AtomicFileWrite.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QList>
#include <map>

namespace {

constexpr char StringType[] = "sz";

struct Value {
    std::string Type;
    std::string Data;
};
using Values = std::map<std::string, Value>;

std::string Escape(const std::string& text, bool isName) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '%' || (isName && c == '=')) {
            escaped += '%';
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string Unescape(const QByteArray& text) {
    return QByteArray::fromPercentEncoding(text).toStdString();
}

// A key holds a few short values; a bigger file is taken for something else.
constexpr std::int64_t MaxKeyFileSize = 1024 * 1024;

// A key file as read: its values, and the first line that is no value, if any.
struct KeyFile {
    Values Entries;
    int DamagedLine = 0;
};

std::string DamageText(const std::filesystem::path& path, int line) {
    return "Damaged key file " + path.string() + ", line " + std::to_string(line);
}

// failure starts the text of every error, e.g. "Failed to get data for 'Path'".
KeyFile Load(const std::filesystem::path& path, const std::string& failure) {
    const WholeFile file = ReadWholeFile(path.string(), MaxKeyFileSize);
    if (file.Error) {
        throw AppError(failure + ". " +
                       CannotOpenFileError(path.string(), file.Error->Reason()).what());
    }
    const QByteArray content = QByteArray::fromStdString(file.Bytes);
    KeyFile key;
    int lineNumber = 0;
    for (QByteArray line : content.split('\n')) {
        ++lineNumber;
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty()) {
            continue;
        }
        const auto equals = line.indexOf('=');
        const auto colon = line.indexOf(':', equals + 1);
        if (equals < 0 || colon < 0) {
            if (key.DamagedLine == 0) {
                key.DamagedLine = lineNumber;
            }
            continue;
        }
        key.Entries[Unescape(line.left(equals))] = {
            line.mid(equals + 1, colon - equals - 1).toStdString(), Unescape(line.mid(colon + 1))};
    }
    return key;
}

std::string Serialize(const Values& values) {
    std::string text;
    for (const auto& [name, value] : values) {
        text += Escape(name, true) + '=' + value.Type + ':' + Escape(value.Data, false) + '\n';
    }
    return text;
}

} // namespace

FileRegistryKey::FileRegistryKey(std::filesystem::path file) : m_file(std::move(file)) {}

std::string FileRegistryKey::ReadString(const std::string& name) {
    const std::string failure = "Failed to get data for '" + name + "'";
    const KeyFile key = Load(m_file, failure);
    if (key.DamagedLine != 0) {
        throw AppError(failure + ". " + DamageText(m_file, key.DamagedLine));
    }
    const auto found = key.Entries.find(name);
    if (found == key.Entries.end()) {
        return {};
    }
    if (found->second.Type != StringType) {
        throw AppError("Invalid data type for '" + name + "'");
    }
    return found->second.Data;
}

// A damaged file is written anew from the values that could be read, so the damage is
// reported by this one write and never blocks a later one.
void FileRegistryKey::WriteString(const std::string& name, const std::string& value) {
    const std::string failure = "Failed to set data for '" + name + "'";
    KeyFile key = Load(m_file, failure);
    key.Entries[name] = {StringType, value};
    if (const auto reason = WriteFileAtomically(m_file.string(), Serialize(key.Entries))) {
        throw AppError(failure + ". " + CannotCreateFileError(m_file.string(), *reason).what());
    }
    if (key.DamagedLine != 0) {
        throw AppError(DamageText(m_file, key.DamagedLine) +
                       ". The key was written anew without its damaged lines.");
    }
}
