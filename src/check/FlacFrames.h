#pragma once

#include "check/CheckResult.h"

#include <optional>

class TFileBytes;

// A FLAC file walked frame by frame as its specification lays it out: its metadata blocks
// within the file, each frame header's CRC-8 and each frame's CRC-16 over its bytes. FFmpeg's
// decoder skips these checks by default and plays a damaged frame as noise; `flac -t` makes
// them. A frame ends where its CRC-16 comes out right at the start of the next frame header.
// When every frame holds, the decoded audio is checked against STREAMINFO's MD5 signature.
// Gives the first fault, with its byte where it has one; nothing for a whole file or another
// type.
std::optional<TCheckError> FindFlacFault(TFileBytes& file);
