#pragma once

#include "check/CheckResult.h"

#include <optional>

class TFileBytes;

// An Ogg file walked page by page as its specification lays it out: each page's CRC, each
// logical stream's page sequence numbers without a gap, and an end-of-stream page for every
// stream. A decoder skips a page that fails its CRC and plays a cut file to where it ends;
// these say so. Gives the first fault, with its byte; nothing for a whole file or another type.
std::optional<TCheckError> FindOggFault(TFileBytes& file);
