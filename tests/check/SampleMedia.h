#pragma once

#include <QTemporaryDir>
#include <string>

// The content check's sample files, made once per test program in a temporary folder:
// "whole.<ext>" of every kind (mp4, mp3, wav, avi, jpg, png, ogg, flac, mkv), each also
// "overwritten.<ext>" (4 KiB in the middle replaced), "truncated.<ext>" (the first 60 %) and
// "zeroed.<ext>" (the first 64 bytes zeroed), and "text.mp4" and "notes.txt", plain text.
class SampleMedia final {
public:
    static const SampleMedia& Get();
    std::string Path(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }

private:
    SampleMedia();
    QTemporaryDir m_dir;
};
