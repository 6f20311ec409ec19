#pragma once

#include "check/CheckReport.h"

#include <QByteArray>
#include <optional>

// One checked file as one line of JSON, and back: what `velmora-cli check --json` prints and
// `velmora-cli report merge` reads.
QByteArray CheckJsonLine(const TReportRow& row);
// Nothing for a line that is not such an object.
std::optional<TReportRow> ReportRowOfJson(const QByteArray& line);
