#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

// One window per user and program folder: a second start hands its files to the running
// program over a Unix socket in a folder only the user can enter, and each side checks that
// the other is the same user.

// The socket's path for the program in programFolder: in $XDG_RUNTIME_DIR, or else in a folder
// of the user's own under /tmp, made when missing; empty when no safe place exists.
std::string InstanceSocketPath(const std::string& programFolder);

// Gives the paths (bytes, any number, none to only raise the window) to the program listening
// at socketPath. True when it took them; false when none listens or it did not answer.
bool HandToRunningInstance(const std::string& socketPath, const std::vector<std::string>& paths);

class TInstanceListener final : public QObject {
    Q_OBJECT

public:
    explicit TInstanceListener(std::string socketPath, QObject* parent = nullptr);
    // Removes the socket it made.
    ~TInstanceListener() override;
    Q_DISABLE_COPY_MOVE(TInstanceListener)

    // Starts taking hand-overs. False when another program already listens there (or the socket
    // cannot be made); a socket left by a program that ended is replaced.
    bool Listen();

signals:
    // On the thread that called Listen, for each hand-over of a start of the same user.
    void PathsHanded(const std::vector<std::string>& paths);

private:
    void Accept();

    const std::string m_socketPath;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
