#pragma once

#include "queue/FileResult.h"

#include <QByteArray>
#include <optional>
#include <string>

// One file of a fix run as one line of JSON: its path, the outcome ("done", "verified",
// "salvaged", "failed", "stopped"), the copy's path when one is on disk, the lost bytes and the
// row's detail text in the words of messages.
QByteArray FixJsonLine(const std::string& path, const TFileResult& result,
                       const std::optional<std::string>& copy, const TMessageList& messages);
