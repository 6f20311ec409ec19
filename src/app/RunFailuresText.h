#pragma once

#include "queue/FileResult.h"
#include "ui/UnitBasicMessage.h"

#include <string>
#include <vector>

// The files a run could not process, by name, to follow the line below the list: all of them,
// or the first few and the count; empty when none failed.
std::string RunFailuresText(const std::vector<TFileReport>& reports, const TMessageList& messages);
