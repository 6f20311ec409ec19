/*
 * Streams the file buffer into a string; a file that fails to open gives empty.
 */
#include "support/ReadWhole.h"

#include <fstream>
#include <sstream>

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}
