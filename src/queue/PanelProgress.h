#pragma once

#include <QtGlobal>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class FixRunDisplay;

// The activity panel while work goes through files by their bytes, one or several at once: the
// run's bar counts KiB of every file, the file bar and the name above it follow the first file
// still at work, and the faces flip every 100 KiB as in a fix run.
class TPanelProgress final {
public:
    explicit TPanelProgress(FixRunDisplay& display) : m_display(display) {}
    Q_DISABLE_COPY_MOVE(TPanelProgress)

    // The panel shown for the files at paths, by index, nothing done yet.
    void Begin(std::vector<std::string> paths);
    void Measured(std::int64_t totalBytes);
    void FileStarted(int index, std::int64_t size);
    void Progress(int index, std::int64_t consumed);
    void FileDone(int index);
    // The panel hidden.
    void End();

private:
    // The file bar's and the name's file: the first of those at work.
    void ShowFirstAtWork();

    struct TAtWork {
        std::int64_t Size = 0;
        std::int64_t Consumed = 0;
    };

    FixRunDisplay& m_display;
    std::vector<std::string> m_paths;
    std::map<int, TAtWork> m_atWork;
    int m_shown = -1;
    std::int64_t m_done = 0;
    std::int64_t m_faceStep = -1;
};
