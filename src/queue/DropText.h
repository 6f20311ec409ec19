#pragma once

#include "ui/UnitBasicMessage.h"

#include <string>

// What a drop passed over, as the line below the list says it: "跳过 3 个不支持的文件" and the
// files that were queued already; empty when the drop took everything.
std::string DropText(int unsupported, int alreadyQueued, const TMessageList& messages);
