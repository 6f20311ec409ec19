#pragma once

#include <QFile>
#include <string>

// Opens file for reading on a path given in bytes: a QFile named by a QString cannot reach a
// name that is not UTF-8. False when the file cannot be opened, with errno saying why.
bool OpenForReading(QFile& file, const std::string& path);
