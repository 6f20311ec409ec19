// Writes the content check's sample files, whole and damaged, into a folder: each kind's
// "whole.<ext>", the damaged copies that the check's tests make of it, and the four damages of
// the damage table ("<damage>.<ext>", seed 1).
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
        for (const MediaKind kind :
             {MediaKind::Mp4H264Aac, MediaKind::Mp3, MediaKind::Wav, MediaKind::AviMpeg4,
              MediaKind::Jpeg, MediaKind::Png, MediaKind::OggVorbis, MediaKind::Flac,
              MediaKind::Matroska, MediaKind::OggOpus, MediaKind::WebM, MediaKind::Gif}) {
            const std::string ext = MediaExtension(kind);
            const std::string whole = folder + "whole." + ext;
            MakeMedia(whole, kind, 3);
            OverwriteMiddle(whole, folder + "overwritten." + ext, 4096);
            TruncateFile(whole, folder + "truncated." + ext, 0.6);
            ZeroHead(whole, folder + "zeroed." + ext, 64);
            for (const Damage damage :
                 {Damage::Cut, Damage::Zeros, Damage::FlippedBits, Damage::RandomBytes}) {
                DamageFile(whole, folder + DamageName(damage) + "." + ext, damage, 1);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
