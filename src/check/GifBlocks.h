#pragma once

#include <optional>
#include <string>

class TFileBytes;

// A GIF file walked block by block as the GIF89a specification lays it out: the screen
// descriptor and its colour table, then extensions and images, each a chain of data sub-blocks
// ended by an empty one, up to the trailer. Qt's reader shows a cut picture's first rows and
// says nothing; these say where the file ends early. Gives the damage found; nothing for a
// whole file.
std::optional<std::string> GifDamage(TFileBytes& file);
