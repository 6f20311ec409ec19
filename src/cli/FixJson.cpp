/*
 * Turns one file's fix result into a single compact line of JSON, with fixed outcome words and the
 * path fields written through PutJsonPath.
 */
#include "cli/FixJson.h"

#include "platform/BytePaths.h"
#include "platform/JsonPath.h"

#include <QJsonDocument>

namespace {

// Any value outside these five cases gives an empty string.
const char* OutcomeName(FileOutcome outcome) {
    switch (outcome) {
    case FileOutcome::Done:
        return "done";
    case FileOutcome::Verified:
        return "verified";
    case FileOutcome::Salvaged:
        return "salvaged";
    case FileOutcome::Failed:
        return "failed";
    case FileOutcome::Stopped:
        return "stopped";
    }
    return "";
}

} // namespace

QByteArray FixJsonLine(const std::string& path, const TFileResult& result,
                       const std::optional<std::string>& copy, const TMessageList& messages) {
    // "verified" is true either from the flag or from a Verified outcome; lost_bytes goes in as a
    // double, the one number type a JSON value holds.
    QJsonObject object{
        {"outcome", OutcomeName(result.Outcome)},
        {"verified", result.Verified || result.Outcome == FileOutcome::Verified},
        {"lost_bytes", static_cast<double>(result.LostBytes)},
        {"text", TextOfBytes(FileResultDetail(result, messages))},
    };
    PutJsonPath(object, "path", path);
    // A missing copy is written as null rather than left out, so every line has the key; map
    // instead appears only when a map path exists.
    if (copy) {
        PutJsonPath(object, "copy", *copy);
    } else {
        object["copy"] = QJsonValue::Null;
    }
    if (!result.MapPath.empty()) {
        PutJsonPath(object, "map", result.MapPath);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
