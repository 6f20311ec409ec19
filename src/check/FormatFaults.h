#pragma once

#include "check/CheckResult.h"

#include <optional>

class TFileBytes;

// What a format's own rules reveal beyond a decoder, for the formats that have such rules here
// (Ogg, FLAC), told by the file's first bytes: the first fault, with its byte.
std::optional<TCheckError> FindFormatFault(TFileBytes& file);

// The fault nearer the start of the file; one without a byte comes after one with.
std::optional<TCheckError> EarlierError(const std::optional<TCheckError>& a,
                                        const std::optional<TCheckError>& b);
