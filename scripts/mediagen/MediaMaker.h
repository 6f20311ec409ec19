#pragma once

#include <string>

// Media files made with the libraries: a few seconds of a moving picture and a tone.
enum class MediaKind {
    Mp4H264Aac,   // MP4 with H.264 video and AAC audio
    Mp3,          // MP3 with its Xing/Info header
    Wav,          // 16-bit PCM WAV
    AviMpeg4,     // AVI with MPEG-4 part 2 video and MP3 audio
    Jpeg,         // a JPEG picture
    Png,          // a PNG picture
    OggVorbis,    // Ogg with Vorbis audio
    Flac,         // FLAC audio
    Matroska,     // Matroska with MPEG-4 part 2 video and Vorbis audio
    OggOpus,      // Ogg with Opus audio
    WebM,         // WebM with VP8 video and Opus audio
    Gif,          // an animated grey GIF
    MpegTs,       // MPEG transport stream with H.264 video and AAC audio
    Flv,          // FLV with H.264 video and AAC audio
    Mp4FastStart, // MP4 with H.264 and AAC whose index (moov) comes before the media data
    Mp3Vbr,       // MP3 at a variable bit rate, with its Xing header
    Mp4HevcAac,   // MP4 with HEVC video (sample entry hvc1) and AAC audio
    MovH264Pcm,   // QuickTime movie with H.264 video and 16-bit PCM audio
    Mp4H264,      // MP4 with H.264 video alone
    Mp4Fragments, // fragmented MP4 with H.264 and AAC: an empty moov, then a fragment a second
};

// The usual name ending of the kind: "mp4", "mp3", "wav", "avi", "jpg", "png", "ogg", "flac",
// "mkv", "opus", "webm", "gif", "ts", "flv", "mov" ("mp3" for both MP3 kinds, "mp4" for each
// MP4 kind).
std::string MediaExtension(MediaKind kind);

// How a file of a kind is made.
struct MediaSettings {
    int Width = 320;
    int Height = 240;
    // Of the video, in bits per second.
    long Bitrate = 800'000;
    // Above 0: the media data runs in chunks of this many seconds of one track, then the next
    // track's, as cameras write it. 0: the muxer interleaves the tracks packet by packet.
    double ChunkSeconds = 0;
    // The encoders' fastest settings that keep the streams' structure (B-frames too), so that
    // minutes of recording are made in seconds.
    bool Quick = false;
    // HEVC kinds: libx265's own parameters, "name=value:name=value" as its x265-params option
    // takes them (open-gop=0, log2-max-poc-lsb=4, ...), for streams of another structure.
    std::string HevcParams = {};
    // MP4 and MOV kinds: a timecode track (tmcd) beside the others, its one sample first in the
    // media data, as cameras that stamp their recordings write it.
    bool Timecode = false;
};

// Writes a file of the kind at path; seconds is the length of audio and video. Video runs at 25
// frames a second with a key frame each second. Throws std::runtime_error with FFmpeg's message
// when an encoder or the muxer fails.
void MakeMedia(const std::string& path, MediaKind kind, double seconds,
               const MediaSettings& settings);
inline void MakeMedia(const std::string& path, MediaKind kind, double seconds, int width = 320,
                      int height = 240, long bitrate = 800'000) {
    MakeMedia(path, kind, seconds,
              MediaSettings{.Width = width, .Height = height, .Bitrate = bitrate});
}
