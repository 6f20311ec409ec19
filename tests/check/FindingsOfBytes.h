#pragma once

#include "check/FormatFaults.h"

#include <string>

// What the format rules find in a file holding exactly these bytes.
TFormatFindings FindingsOfBytes(const std::string& bytes);
