// Writes the content check's sample files, whole and damaged, into a folder.
// Usage: make_check_media <folder>

#include "MediaDamage.h"
#include "MediaMaker.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    const std::string folder = std::string(argv[1]) + "/";
    try {
        for (const MediaKind kind : {MediaKind::Mp4H264Aac, MediaKind::Mp3, MediaKind::Wav,
                                     MediaKind::AviMpeg4, MediaKind::Jpeg, MediaKind::Png,
                                     MediaKind::OggVorbis, MediaKind::Flac, MediaKind::Matroska}) {
            const std::string ext = MediaExtension(kind);
            const std::string whole = folder + "whole." + ext;
            MakeMedia(whole, kind, 3);
            OverwriteMiddle(whole, folder + "overwritten." + ext, 4096);
            TruncateFile(whole, folder + "truncated." + ext, 0.6);
            ZeroHead(whole, folder + "zeroed." + ext, 64);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
