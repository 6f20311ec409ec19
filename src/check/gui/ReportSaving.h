#pragma once

#include "check/CheckReport.h"

#include <vector>

class Dialogs;
class QWidget;

// "保存报告": asks where the CSV file goes and writes the report there, with the HTML page
// beside it. When either file exists, one question names both before anything is replaced;
// without a Yes nothing is written. A file that cannot be written raises the program's error
// with its path and the system's reason.
void SaveReportAsked(Dialogs& dialogs, QWidget* parent, const std::vector<TReportRow>& rows,
                     const TMessageList& messages);
