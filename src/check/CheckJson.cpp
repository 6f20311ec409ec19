/*
 * Turns one report row into one compact JSON object line, and such a line back into a row. Writing
 * flattens the check result into named fields, with null standing for a missing error or
 * truncation and for a negative duration, seconds or byte. Reading rejects the line unless it is
 * an object with a string path and a known verdict name, then fills every other field, using
 * defaults where one is missing. Byte strings cross through the text conversions, and the path
 * through PutJsonPath and PathOfJson.
 */
#include "check/CheckJson.h"

#include "platform/BytePaths.h"
#include "platform/JsonPath.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <array>
#include <utility>

namespace {

using Kind = TCheckResult::Kind;

// NameOf and KindNamed both search this table, so a Kind without an entry is written as an empty
// name, and a line carrying that name is rejected on reading.
constexpr std::array<std::pair<Kind, const char*>, 4> VerdictNames{{
    {Kind::Ok, "ok"},
    {Kind::Damaged, "damaged"},
    {Kind::UnknownFormat, "unknown"},
    {Kind::Unreadable, "unreadable"},
}};

QString Text(const std::string& bytes) {
    return TextOfBytes(bytes);
}

std::string Bytes(const QJsonValue& value) {
    return BytesOfText(value.toString());
}

QJsonValue Number(std::int64_t value) {
    // JSON numbers are doubles: whole numbers are exact up to 2^53, far past any file size.
    return QJsonValue(static_cast<double>(value));
}

QJsonValue ErrorJson(const std::optional<TCheckError>& error) {
    if (!error) {
        return QJsonValue::Null;
    }
    return QJsonObject{
        {"seconds", error->Seconds < 0 ? QJsonValue::Null : QJsonValue(error->Seconds)},
        {"byte", error->Byte < 0 ? QJsonValue::Null : Number(error->Byte)},
        {"message", Text(error->Message)}};
}

QJsonValue TruncationJson(const std::optional<TTruncation>& truncation) {
    if (!truncation) {
        return QJsonValue::Null;
    }
    return QJsonObject{{"unit", Text(truncation->Unit)},
                       {"declared", Number(truncation->Declared)},
                       {"present", Number(truncation->Present)}};
}

// Anything but an object, null included, gives no error; inside an object, a missing seconds or
// byte reads as -1.
std::optional<TCheckError> ErrorOfJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    return TCheckError{object["seconds"].toDouble(-1),
                       static_cast<std::int64_t>(object["byte"].toDouble(-1)),
                       Bytes(object["message"])};
}

// Unlike an error's fields, a missing declared or present count reads as 0, not -1.
std::optional<TTruncation> TruncationOfJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    return TTruncation{Bytes(object["unit"]),
                       static_cast<std::int64_t>(object["declared"].toDouble()),
                       static_cast<std::int64_t>(object["present"].toDouble())};
}

std::optional<Kind> KindNamed(const QString& name) {
    for (const auto& [kind, kindName] : VerdictNames) {
        if (name == QLatin1String(kindName)) {
            return kind;
        }
    }
    return std::nullopt;
}

// An empty name for a verdict the table lacks.
const char* NameOf(Kind kind) {
    for (const auto& [named, name] : VerdictNames) {
        if (named == kind) {
            return name;
        }
    }
    return "";
}

} // namespace

// The "text" field holds the verdict sentence for readers of the line; ReportRowOfJson does not
// read it back.
QByteArray CheckJsonLine(const TReportRow& row) {
    const TCheckResult& result = row.Result;
    QJsonObject object{
        {"verdict", NameOf(result.Verdict)},
        {"text", Text(VerdictText(result))},
        {"size", Number(result.Size)},
        {"format", Text(result.Format)},
        {"duration", result.Duration < 0 ? QJsonValue::Null : QJsonValue(result.Duration)},
        {"errors", Number(result.ErrorCount)},
        {"first_error", ErrorJson(result.FirstError)},
        {"truncation", TruncationJson(result.Truncation)},
        {"reason", Text(result.Reason)},
    };
    PutJsonPath(object, "path", row.Path);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TReportRow> ReportRowOfJson(const QByteArray& line) {
    // The verdict is looked up before the object test: on a line that is not an object,
    // document.object() is empty, so the lookup fails as well.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject object = document.object();
    const std::optional<Kind> kind = KindNamed(object["verdict"].toString());
    if (!document.isObject() || !object["path"].isString() || !kind) {
        return std::nullopt;
    }
    // Checked keeps its default of true, so every row read back counts as a checked file.
    TReportRow row;
    row.Path = PathOfJson(object, "path");
    TCheckResult& result = row.Result;
    result.Verdict = *kind;
    result.Size = static_cast<std::int64_t>(object["size"].toDouble());
    result.Format = Bytes(object["format"]);
    // A null or missing duration reads as -1, the unknown value that writing turned into null.
    result.Duration = object["duration"].toDouble(-1);
    result.ErrorCount = static_cast<std::int64_t>(object["errors"].toDouble());
    result.FirstError = ErrorOfJson(object["first_error"]);
    result.Truncation = TruncationOfJson(object["truncation"]);
    result.Reason = Bytes(object["reason"]);
    return row;
}
