#pragma once

// The add dialog's default filter: label and patterns pairs joined by "|".
extern const char* const DefaultMediaFilter;
