#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Every settings, language, skin and page file is read whole through here, by the bytes of its
// path, with a size cap so a wrong file (a device, a huge download) cannot take the memory.

enum class ReadFailure { Missing, TooLarge, Failed };

struct ReadError {
    ReadFailure Failure = ReadFailure::Failed;
    // The system's error number; EFBIG for a file over the limit, EISDIR for a folder.
    int SystemError = 0;
    // The system's description of SystemError.
    std::string Reason() const;
};

struct WholeFile {
    std::string Bytes;
    std::optional<ReadError> Error;
};

// The file's bytes, at most sizeLimit of them. Missing when nothing is at the path (or a folder
// on the way is not one); TooLarge when the file holds more than sizeLimit bytes; Failed for
// everything else, a folder included.
WholeFile ReadWholeFile(const std::string& path, std::int64_t sizeLimit);
