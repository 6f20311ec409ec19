#pragma once

#include <string>

class Random;

// The activity panel's line of 30 random decimal digits, drawn without reseeding.
std::string RandomDigitLine(Random& random);
