#pragma once

#include <QJsonObject>
#include <QString>
#include <string>

// A path in a JSON object. JSON text is Unicode, and a path is bytes: a name that is not UTF-8
// goes as key with replacement marks, for people, and as key + "_base64" with its exact bytes,
// which PathOfJson reads first.
void PutJsonPath(QJsonObject& object, const QString& key, const std::string& path);
std::string PathOfJson(const QJsonObject& object, const QString& key);
