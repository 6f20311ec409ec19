#pragma once

class TFileBytes;
class TMp4RebuildReference;
struct TMp4RebuildWalkResult;

// Whether the first pictures found in the damaged data decode without an error with the
// reference's decoder configuration. A reference from a device with other settings (another
// size, profile or entropy coding) splits the data into the same samples, but its parameter
// sets do not describe them.
bool PicturesDecodeWith(TFileBytes& damaged, const TMp4RebuildWalkResult& walked,
                        const TMp4RebuildReference& reference);
