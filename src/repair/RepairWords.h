#pragma once

#include "check/VerdictWords.h"
#include "repair/RepairOutcome.h"
#include "ui/UnitBasicMessage.h"

#include <string>

// A repair's outcome as its row shows it, in the message list's language: what the file was and
// what its copy is ("损坏：截断 → 已修复：可播放 00:12:31，原声明 00:14:02"), and in the detail
// what the repair did, or why it wrote nothing.
TVerdictWords DescribeRepair(const TRepairOutcome& outcome, const TMessageList& messages);

// The class whose icon and colour the row takes: OK for a copy that checks as OK or a file
// that needed none, the input's own otherwise.
TCheckResult::Kind RepairRowKind(const TRepairOutcome& outcome);

// One note filled in with its figures.
std::string NoteText(const TRepairNote& note, const TMessageList& messages);
