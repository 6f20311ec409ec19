#include "check/PngCheck.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>

namespace {

// Everything a decoding step touches, as plain data: libpng leaves a failing step by longjmp.
struct Job {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    std::FILE* File = nullptr;
    png_bytep Row = nullptr;
    int Passes = 1;
    char Message[256] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<Job*>(png_get_error_ptr(png));
    std::snprintf(job->Message, sizeof job->Message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* job = static_cast<Job*>(png_get_io_ptr(png));
    if (std::fread(out, 1, count, job->File) == count) {
        return;
    }
    png_error(png, std::ferror(job->File) ? std::strerror(errno) : "file ends early");
}

void ReadHeader(Job& job) {
    png_set_read_fn(job.Png, &job, ReadBytes);
    // A tall picture costs no memory here; libpng's default width limit stays, so a row
    // stays within a few MB.
    png_set_user_limits(job.Png, png_get_user_width_max(job.Png), PNG_UINT_31_MAX);
    png_set_crc_action(job.Png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    png_read_info(job.Png, job.Info);
    job.Passes = png_set_interlace_handling(job.Png);
    png_read_update_info(job.Png, job.Info);
    job.Row = static_cast<png_bytep>(png_malloc(job.Png, png_get_rowbytes(job.Png, job.Info)));
}

// Each row overwrites the one before; an interlaced picture is read pass by pass.
void ReadRows(Job& job) {
    const png_uint_32 height = png_get_image_height(job.Png, job.Info);
    for (int pass = 0; pass < job.Passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(job.Png, job.Row, nullptr);
        }
    }
    png_read_end(job.Png, nullptr);
}

// Neither this frame nor the steps hold C++ objects with destructors, so the jump skips none.
bool Run(Job& job, void (*step)(Job&)) {
    if (setjmp(png_jmpbuf(job.Png)) != 0) {
        return false;
    }
    step(job);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns libpng's state and releases it on every path out.
class Reader final {
public:
    explicit Reader(std::FILE* file) {
        m_job.File = file;
        m_job.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_job, OnError, OnWarning);
        if (m_job.Png != nullptr) {
            m_job.Info = png_create_info_struct(m_job.Png);
        }
    }
    ~Reader() {
        if (m_job.Png != nullptr) {
            png_free(m_job.Png, m_job.Row);
            png_destroy_read_struct(&m_job.Png, m_job.Info ? &m_job.Info : nullptr, nullptr);
        }
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::optional<std::string> Damage() {
        if (m_job.Png == nullptr || m_job.Info == nullptr) {
            return std::string(std::strerror(ENOMEM));
        }
        if (!Run(m_job, ReadHeader) || !Run(m_job, ReadRows)) {
            return std::string(m_job.Message);
        }
        return std::nullopt;
    }

private:
    Job m_job;
};

} // namespace

std::optional<std::string> PngDamage(const std::string& path) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return std::string(std::strerror(errno));
    }
    return Reader(file.get()).Damage();
}
