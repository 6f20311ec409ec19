#pragma once

#include <string>

// The brand values of the four editions. Rows 0 to 2 are one product under the short name
// "Velmora"; row 3 is the same program under a brand of its own.
struct TEditionRow {
    const char* ShortName;
    const char* BrandName;
    const char* ProductTitle;
    const char* CompanyName;
    const char* CopyrightLine;
    const char* HomePage;
    const char* SupportMail;
    const char* HelpFile;
};

inline constexpr int EditionRowCount = 4;

inline constexpr char VelmoraShortName[] = "Velmora";
inline constexpr char KorvaneShortName[] = "Korvane";
inline constexpr char VelmoraHelpFile[] = "Velmora_help.htm";
inline constexpr char KorvaneHelpFile[] = "Korvane_help.htm";

// Row 0 to 3.
const TEditionRow& EditionRow(int editionIndex);

// The add dialog's filter of row 3, which offers no picture types.
extern const char* const Profile3MediaFilter;
