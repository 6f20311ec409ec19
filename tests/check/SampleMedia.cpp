/*
 * Builds, once per test program, the sample media and their damaged copies in a temporary folder,
 * and Get hands out that one shared instance. Each damaged copy is derived from its kind's whole
 * file.
 */
#include "SampleMedia.h"

#include "MediaDamage.h"
#include "MediaMaker.h"

#include <fstream>

const SampleMedia& SampleMedia::Get() {
    static const SampleMedia media;
    return media;
}

SampleMedia::SampleMedia() {
    for (const MediaKind kind : {MediaKind::Mp4H264Aac, MediaKind::Mp3, MediaKind::Wav,
                                 MediaKind::AviMpeg4, MediaKind::Jpeg, MediaKind::Png,
                                 MediaKind::OggVorbis, MediaKind::Flac, MediaKind::Matroska}) {
        const std::string ext = MediaExtension(kind);
        const std::string whole = Path("whole." + ext);
        // Every damaged variant below reads this file, so it must exist before any of them is
        // made.
        MakeMedia(whole, kind, 3);
        OverwriteMiddle(whole, Path("overwritten." + ext), 4096);
        TruncateFile(whole, Path("truncated." + ext), 0.6);
        ZeroHead(whole, Path("zeroed." + ext), 64);
    }
    for (const char* name : {"text.mp4", "notes.txt"}) {
        std::ofstream(Path(name)) << "Shopping list\neggs\nmilk\n";
    }
}
