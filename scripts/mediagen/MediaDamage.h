#pragma once

#include <cstdint>
#include <string>

// Damaged copies of a media file, as a failing disk or an interrupted copy leaves them.

// count bytes in the middle of the file replaced by pseudo-random ones.
void OverwriteMiddle(const std::string& from, const std::string& to, std::int64_t count);
// The first fraction of the file's bytes.
void TruncateFile(const std::string& from, const std::string& to, double fraction);
// The first count bytes replaced by zeros.
void ZeroHead(const std::string& from, const std::string& to, std::int64_t count);
