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
};

// The usual name ending of the kind: "mp4", "mp3", "wav", "avi", "jpg", "png", "ogg", "flac",
// "mkv", "opus", "webm", "gif", "ts", "flv" ("mp3" for both MP3 kinds).
std::string MediaExtension(MediaKind kind);

// Writes a file of the kind at path; seconds is the length of audio and video. Video is
// width x height at 25 frames a second, at about bitrate bits per second. Throws
// std::runtime_error with FFmpeg's message when an encoder or the muxer fails.
void MakeMedia(const std::string& path, MediaKind kind, double seconds, int width = 320,
               int height = 240, long bitrate = 800'000);
