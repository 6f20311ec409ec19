#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TFileBytes;

// A GIF file walked block by block as the GIF89a specification lays it out: the screen
// descriptor and its colour table, then extensions and images, each a chain of data sub-blocks
// ended by an empty one, up to the trailer. Qt's reader shows a cut picture's first rows and
// says nothing; these say where the file ends early. Gives the damage found; nothing for a
// whole file.
std::optional<std::string> GifDamage(TFileBytes& file);

// How far a GIF file's blocks are whole, for a repair that ends the file there.
struct TGifWalk {
    std::optional<std::string> Damage;
    // The file ends before its trailer, at a block or inside one.
    bool EndsEarly = false;
    // The offset after the last whole block: where the trailer goes.
    std::int64_t WholeEnd = 0;
    // Whole images before WholeEnd.
    int Images = 0;
    // When the file ends inside an image's data: the offset after the image's last whole data
    // sub-block; 0 when it has none.
    std::int64_t CutImageWholeData = 0;
};
TGifWalk WalkGif(TFileBytes& file);
