#pragma once

#include "check/CheckReport.h"

#include <string>
#include <vector>

struct TCliOptions;
class TStatusLine;

// Writes the CSV and HTML reports that the options ask for; says which could not be written and
// why. False when one could not.
bool WriteCliReports(const TCliOptions& options, const std::vector<TReportRow>& rows,
                     TStatusLine& status);

// The result of one file on standard output: its JSON line with --json, otherwise
// "<path>: <verdict>".
void PrintCheckedFile(const TCliOptions& options, const TReportRow& row);

// Whether every file checked OK.
bool AllOk(const std::vector<TReportRow>& rows);
