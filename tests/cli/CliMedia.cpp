/*
 * Makes a private temporary folder with mkdtemp and fills it with two generated files, a shortened
 * MP3 and a copy of the MP3 under a name that is not UTF-8. The destructor removes the whole tree.
 */
#include "CliMedia.h"

#include "MediaMaker.h"
#include "support/ReadWhole.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

const std::string TCliMedia::NotUtf8Name = "caf\xE9 \xB2\xE2.mp3";

namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TCliMedia::TCliMedia() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/velmora-cli-XXXXXX";
    // mkdtemp rewrites the Xs in place, so pattern then holds the new folder's name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_folder = pattern;
    MakeMedia(Path("good.mp3"), MediaKind::Mp3, 2);
    MakeMedia(Path("good.mp4"), MediaKind::Mp4H264Aac, 1, 160, 120);
    const std::string mp3 = ReadWhole(Path("good.mp3"));
    // Multiplies before dividing: a 30,000-byte MP3 keeps its first 20,000 bytes.
    Write(Path("cut.mp3"), mp3.substr(0, mp3.size() * 2 / 3));
    Write(Path(NotUtf8Name), mp3);
}

TCliMedia::~TCliMedia() {
    std::error_code ignored;
    // The error_code overload reports failure instead of throwing, so nothing escapes the
    // destructor.
    std::filesystem::remove_all(m_folder, ignored);
}
