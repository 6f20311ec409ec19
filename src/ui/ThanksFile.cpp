#include "ui/ThanksFile.h"

#include "platform/MediaFileError.h"
#include "platform/WholeFile.h"

#include <filesystem>

namespace {

// A thanks list is a page of names; a bigger file is taken for something else.
constexpr std::int64_t MaxThanksFileSize = 4 * 1024 * 1024;

} // namespace

std::string ThanksFileName(const std::string& programFolder, const std::string& shortName) {
    return programFolder + shortName + "_thank.txt";
}

bool ThanksFileExists(const std::string& fileName) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(fileName, ignored);
}

std::vector<std::string> ReadThanksLines(const std::string& fileName) {
    const WholeFile file = ReadWholeFile(fileName, MaxThanksFileSize);
    if (file.Error) {
        throw MediaFileError(file.Error->SystemError, fileName);
    }
    const std::string& text = file.Bytes;
    // Lines end at LF, CR LF or a lone CR; a final line break opens no further line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.starts_with("//")) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}
