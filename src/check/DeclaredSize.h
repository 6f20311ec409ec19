#pragma once

#include "check/CheckResult.h"

#include <cstdint>
#include <optional>

class TFileBytes;

// Sizes that a file's headers declare, against what the file holds: the RIFF chunks of a WAV
// or AVI file, the top-level boxes of an MP4 or MOV file. A decoder plays such a file to where
// it ends and often says nothing. Gives the first shortfall found; nothing for a file of
// another type, for headers that declare no size, and for headers too damaged to read.
std::optional<TTruncation> FindTruncation(TFileBytes& file);

// Whether type (4 bytes) names a box that an MP4 or MOV file starts with.
bool IsoFirstBox(const unsigned char* type);
