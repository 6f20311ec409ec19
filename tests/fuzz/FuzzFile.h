#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The loaders read files, so each input is written to a file of its own name in a folder
// made once per process and removed at exit.
std::string WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// Ends the process the way a sanitizer report does, so the fuzzer keeps the input.
[[noreturn]] void FuzzFailure(const char* what);
