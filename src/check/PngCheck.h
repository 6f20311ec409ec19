#pragma once

#include <optional>
#include <string>

// Decodes a PNG file with libpng a row at a time and keeps none of it, so a picture of any
// size needs about two rows of memory. Every chunk's CRC is checked, ancillary chunks' too,
// and the compressed data's own checksum, through to the IEND chunk. Gives libpng's message
// (or the system's, for a file that cannot be read) for a damaged file; nothing for a whole one.
// Warnings about a whole file's metadata, such as a colour profile libpng dislikes, are not
// damage.
std::optional<std::string> PngDamage(const std::string& path);
