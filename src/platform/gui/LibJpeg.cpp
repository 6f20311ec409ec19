#include "platform/gui/LibJpeg.h"

#include "platform/AppError.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr Base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
    int Code;
    char Text[JMSG_LENGTH_MAX];
};

[[noreturn]] void ExitWithError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->Code = errors->Base.msg_code;
    (*errors->Base.format_message)(info, errors->Text);
    std::longjmp(errors->Jump, 1);
}

// Level -1 is a corrupt-data warning, among them a premature end of file.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) {
        ExitWithError(info);
    }
}

void Silent(j_common_ptr) {}

// The library's number, then the picture's path on a line of its own.
AppError JpegError(int code, const std::string& path) {
    return AppError("JPEG error #" + std::to_string(code) + "\n" + path);
}

// The library's own words, then the picture's path on a line of its own.
AppError JpegMessage(const char* text, const std::string& path) {
    return AppError(std::string(text) + "\n" + path);
}

// Everything a decoding step touches, as plain data.
struct Job {
    jpeg_decompress_struct Info;
    ErrorManager Errors;
    std::FILE* File;
    uchar* Bits;
    qsizetype BytesPerLine;
};

void Create(Job& job) {
    jpeg_create_decompress(&job.Info);
}

void StartInRgb(Job& job) {
    jpeg_stdio_src(&job.Info, job.File);
    jpeg_read_header(&job.Info, TRUE);
    job.Info.out_color_space = JCS_RGB; // grayscale is expanded by libjpeg too
    jpeg_start_decompress(&job.Info);
}

void StartInOwnColours(Job& job) {
    jpeg_stdio_src(&job.Info, job.File);
    jpeg_read_header(&job.Info, TRUE);
    jpeg_start_decompress(&job.Info);
}

void ReadPixels(Job& job) {
    jpeg_decompress_struct& info = job.Info;
    const JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                     JPOOL_IMAGE, info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        auto* out = reinterpret_cast<QRgb*>(job.Bits + info.output_scanline * job.BytesPerLine);
        jpeg_read_scanlines(&info, row, 1);
        const JSAMPLE* in = row[0];
        for (JDIMENSION x = 0; x < info.output_width; ++x, in += 3) {
            out[x] = qRgb(in[0], in[1], in[2]);
        }
    }
    jpeg_finish_decompress(&info);
}

// Each group of lines overwrites the one before.
void DropLines(Job& job) {
    jpeg_decompress_struct& info = job.Info;
    const JSAMPARRAY lines = (*info.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        info.output_width * static_cast<JDIMENSION>(info.output_components),
        static_cast<JDIMENSION>(info.rec_outbuf_height));
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, lines, static_cast<JDIMENSION>(info.rec_outbuf_height));
    }
    jpeg_finish_decompress(&info);
}

// libjpeg leaves a failing step by longjmp to here. Neither this frame nor the steps hold
// C++ objects with destructors, so the jump skips none.
bool Run(Job& job, void (*step)(Job&)) {
    if (setjmp(job.Errors.Jump) != 0) {
        return false;
    }
    step(job);
    return true;
}

// Owns the decoder state and releases it on every path out of Decode.
class Decoder final {
public:
    Decoder(std::FILE* file, const std::string& path) : m_job{}, m_path(path) {
        m_job.File = file;
        m_job.Info.err = jpeg_std_error(&m_job.Errors.Base);
        m_job.Errors.Base.error_exit = ExitWithError;
        m_job.Errors.Base.emit_message = OnMessage;
        m_job.Errors.Base.output_message = Silent;
    }
    ~Decoder() { jpeg_destroy_decompress(&m_job.Info); }
    Q_DISABLE_COPY_MOVE(Decoder)

    Job& Data() { return m_job; }
    void Step(void (*step)(Job&)) {
        if (!Run(m_job, step)) {
            throw JpegError(m_job.Errors.Code, m_path);
        }
    }
    void CheckStep(void (*step)(Job&)) {
        if (!Run(m_job, step)) {
            throw JpegMessage(m_job.Errors.Text, m_path);
        }
    }

private:
    Job m_job;
    const std::string& m_path;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string FullPath(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

FilePtr OpenPicture(const std::string& path, const std::string& fullPath) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        const int error = errno;
        throw CannotOpenFileError(fullPath, std::strerror(error));
    }
    // A folder opens for reading here but is no file to read.
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
        throw CannotOpenFileError(fullPath, std::strerror(EISDIR));
    }
    return file;
}

} // namespace

QImage LibJpeg::Decode(const std::string& path) {
    const std::string fullPath = FullPath(path);
    const FilePtr file = OpenPicture(path, fullPath);
    Decoder decoder(file.get(), fullPath);
    decoder.Step(Create);
    decoder.Step(StartInRgb);
    Job& job = decoder.Data();
    QImage image(static_cast<int>(job.Info.output_width), static_cast<int>(job.Info.output_height),
                 QImage::Format_RGB32);
    if (image.isNull()) {
        throw JpegError(JERR_OUT_OF_MEMORY, fullPath);
    }
    job.Bits = image.bits();
    job.BytesPerLine = image.bytesPerLine();
    decoder.Step(ReadPixels);
    return image;
}

void LibJpeg::Check(const std::string& path) {
    const std::string fullPath = FullPath(path);
    const FilePtr file = OpenPicture(path, fullPath);
    Decoder decoder(file.get(), fullPath);
    decoder.CheckStep(Create);
    decoder.CheckStep(StartInOwnColours);
    decoder.CheckStep(DropLines);
}
