#pragma once

#include <cstdint>
#include <string>

// The row of the edition table that an edition code selects. Codes outside the table, and
// 65488665, which names no row, select row 0, so every profile field is filled.
int EditionIndexForCode(std::int32_t editionCode);

// Reads the edition code from ProgramFolder + "Initialize.ini", section "Program", key
// "Software" (default 0), and maps it. Raises AppError when the file exists but cannot be read.
int GetEditionIndex(const std::string& programFolder);
