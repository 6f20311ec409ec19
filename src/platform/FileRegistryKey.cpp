#include "platform/FileRegistryKey.h"

#include "platform/AppError.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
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

std::string ErrorText(const QFileDevice& file) {
    return file.errorString().toLocal8Bit().toStdString();
}

// failure starts the text of every error, e.g. "Failed to get data for 'Path'".
Values Load(const std::filesystem::path& path, const std::string& failure) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(failure + ". " + ErrorText(file));
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw AppError(failure + ". " + ErrorText(file));
    }
    Values values;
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
            throw AppError(failure + ". Damaged key file " + path.string() + ", line " +
                           std::to_string(lineNumber));
        }
        values[Unescape(line.left(equals))] = {
            line.mid(equals + 1, colon - equals - 1).toStdString(), Unescape(line.mid(colon + 1))};
    }
    return values;
}

QByteArray Serialize(const Values& values) {
    std::string text;
    for (const auto& [name, value] : values) {
        text += Escape(name, true) + '=' + value.Type + ':' + Escape(value.Data, false) + '\n';
    }
    return QByteArray::fromStdString(text);
}

} // namespace

FileRegistryKey::FileRegistryKey(std::filesystem::path file) : m_file(std::move(file)) {}

std::string FileRegistryKey::ReadString(const std::string& name) {
    const Values values = Load(m_file, "Failed to get data for '" + name + "'");
    const auto found = values.find(name);
    if (found == values.end()) {
        return {};
    }
    if (found->second.Type != StringType) {
        throw AppError("Invalid data type for '" + name + "'");
    }
    return found->second.Data;
}

void FileRegistryKey::WriteString(const std::string& name, const std::string& value) {
    const std::string failure = "Failed to set data for '" + name + "'";
    Values values = Load(m_file, failure);
    values[name] = {StringType, value};
    QSaveFile file(QFile::decodeName(m_file.c_str()));
    const QByteArray content = Serialize(values);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        throw AppError(failure + ". " + ErrorText(file));
    }
}
