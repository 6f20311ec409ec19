#include "queue/PanelProgress.h"

#include "queue/FixRunDisplay.h"

#include <algorithm>

namespace {

// The faces flip as often as in a fix run: every 100 KiB.
constexpr std::int64_t FaceBytes = 100 * 1024;

// The run's bar counts KiB, as in a fix run: the time left beside it reads it so. Rounded up,
// so that work on a few small files still has a bar to fill.
std::int64_t KiB(std::int64_t bytes) {
    return (bytes + 1023) / 1024;
}

} // namespace

void TPanelProgress::Begin(std::vector<std::string> paths) {
    m_paths = std::move(paths);
    m_atWork.clear();
    m_shown = -1;
    m_done = 0;
    m_faceStep = -1;
    m_display.ShowInitialFaces();
    m_display.ShowActivity(true);
    m_display.SetFilenameLabel("");
    m_display.SetRunMaximum(0);
    m_display.SetRunPosition(0);
}

void TPanelProgress::Measured(std::int64_t totalBytes) {
    m_display.SetRunMaximum(KiB(totalBytes));
}

void TPanelProgress::FileStarted(int index, std::int64_t size) {
    m_atWork[index] = {size, 0};
    ShowFirstAtWork();
    Progress(index, 0);
}

void TPanelProgress::ShowFirstAtWork() {
    if (m_atWork.empty() || m_atWork.begin()->first == m_shown) {
        return;
    }
    m_shown = m_atWork.begin()->first;
    m_display.SetFilenameLabel(m_paths[static_cast<std::size_t>(m_shown)]);
    m_display.SetFileMaximum(m_atWork.begin()->second.Size);
    m_display.SetFilePosition(m_atWork.begin()->second.Consumed);
}

void TPanelProgress::Progress(int index, std::int64_t consumed) {
    const auto atWork = m_atWork.find(index);
    if (atWork == m_atWork.end()) {
        return;
    }
    atWork->second.Consumed = std::min<std::int64_t>(consumed, atWork->second.Size);
    if (index == m_shown) {
        m_display.SetFilePosition(atWork->second.Consumed);
    }
    std::int64_t position = m_done;
    for (const auto& [_, file] : m_atWork) {
        position += file.Consumed;
    }
    m_display.SetRunPosition(KiB(position));
    if (position / FaceBytes != m_faceStep) {
        m_faceStep = position / FaceBytes;
        m_display.UpdateFacePanes();
    }
}

void TPanelProgress::FileDone(int index) {
    const auto atWork = m_atWork.find(index);
    if (atWork == m_atWork.end()) {
        return;
    }
    Progress(index, atWork->second.Size);
    m_done += atWork->second.Size;
    m_atWork.erase(atWork);
    ShowFirstAtWork();
}

void TPanelProgress::End() {
    m_atWork.clear();
    m_display.ShowActivity(false);
}
