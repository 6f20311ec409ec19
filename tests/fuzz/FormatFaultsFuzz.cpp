// A media file of any bytes is walked by the format rules (GIF's blocks too) without a crash or
// a read outside it; a fault, when found, lies within the file, and a truncation declares more
// than is there.

#include "FuzzFile.h"
#include "check/FileBytes.h"
#include "check/FormatFaults.h"
#include "check/GifBlocks.h"

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("media", data, size);
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        FuzzFailure("the input file cannot be opened");
    }
    TFileBytes file(fd, static_cast<std::int64_t>(size));
    const TFormatFindings found = FindFormatFaults(file);
    GifDamage(file);
    ::close(fd);
    const std::optional<TCheckError>& fault = found.Fault;
    if (fault && fault->Byte > static_cast<std::int64_t>(size)) {
        FuzzFailure("a fault outside the file");
    }
    if (found.Truncation && found.Truncation->Present >= found.Truncation->Declared) {
        FuzzFailure("a truncation that declares no more than is there");
    }
    return 0;
}
