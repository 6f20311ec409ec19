#pragma once

#include <QtGlobal>
#include <cstdint>
#include <string>

class MediaInput;

// A "[Fixed]" copy being written: created, or emptied when it exists.
// Every failure raises the AppError of MediaFileError.
class MediaOutput final {
public:
    explicit MediaOutput(std::string path);
    // Closes without reporting; Close reports.
    ~MediaOutput();
    Q_DISABLE_COPY_MOVE(MediaOutput)

    void Write(const char* data, std::int64_t count);
    void Close();

private:
    friend class MediaInput;

    int m_fd = -1;
    const std::string m_path;
};
