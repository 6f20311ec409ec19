#pragma once

#include <string>

// A folder of small media made for the command-line tests: good.mp3, good.mp4, cut.mp3 (the
// MP3 cut short), and a copy of good.mp3 under a name that is not UTF-8.
class TCliMedia final {
public:
    TCliMedia();
    // Removed by its bytes: Qt cannot name the file that is not UTF-8.
    ~TCliMedia();
    TCliMedia(const TCliMedia&) = delete;
    TCliMedia& operator=(const TCliMedia&) = delete;
    const std::string& Folder() const { return m_folder; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    static const std::string NotUtf8Name;

private:
    std::string m_folder;
};
