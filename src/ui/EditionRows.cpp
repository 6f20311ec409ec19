/*
 * Holds the brand values of the editions in a constant table and hands out one row by index after
 * a range check. Also defines the media filter string for one edition's add dialog.
 */
#include "ui/EditionRows.h"

#include <array>
#include <stdexcept>

namespace {

constexpr char VelmoraBrand[] = "Velmora";
constexpr char VelmoraTitle[] = "Media Repair Studio";
constexpr char VelmoraCompany[] = "Velmora Software Workshop";
constexpr char CopyrightRange[] = "Copyright (C) 2023-2026";
constexpr char VelmoraMail[] = "support@example.com";

constexpr std::array<TEditionRow, EditionRowCount> Rows{{
    {VelmoraShortName, VelmoraBrand, VelmoraTitle, VelmoraCompany, CopyrightRange,
     "https://www.example.com/velmora/", VelmoraMail, VelmoraHelpFile},
    {VelmoraShortName, VelmoraBrand, VelmoraTitle, VelmoraCompany, "Copyright (C) 2023",
     "https://www.example.org/velmora/", VelmoraMail, VelmoraHelpFile},
    {VelmoraShortName, VelmoraBrand, VelmoraTitle, VelmoraCompany, CopyrightRange,
     "https://www.example.net/velmora/", "help@example.net", VelmoraHelpFile},
    {KorvaneShortName, "Korvane", "Clip Mender", "Korvane Media Labs", CopyrightRange,
     "https://korvane.example.org/", "care@korvane.example.org", KorvaneHelpFile},
}};

} // namespace

const TEditionRow& EditionRow(int editionIndex) {
    // Any out-of-range index, negative ones included, throws std::out_of_range naming it, for
    // example "edition row 4"; nothing is clamped.
    if (editionIndex < 0 || editionIndex >= EditionRowCount) {
        throw std::out_of_range("edition row " + std::to_string(editionIndex));
    }
    return Rows[static_cast<std::size_t>(editionIndex)];
}

// Pairs of caption and patterns joined by '|', with the patterns inside a pair split by ';'. The
// first pair lists every type, and each later pair one family.
const char* const Profile3MediaFilter =
    "All Media File|*.wma;*wmv;*.wm;*.asf;*.asx;*.avi;*.mpg;*.mpeg;*.mpa;*.dat;*.mp4;*.mp3;*.mp2;"
    "*.mp1;*.mpa;*.mpga;*.wav;*.vob;*.rm;*.rmvb;*.ra"
    "|Windows Media Files (*.wma,*wmv,*.wm,*.asf,*.asx)|*.wma;*wmv;*.wm;*.asf;*.asx;*.mp4"
    "|AVI Files|*.avi"
    "|MPEG Files (*.mpg,*.mpeg,*.mpa,*.dat)|*.mpg;*.mpeg;*.mpa;*.dat"
    "|Real Files (*.rm,*.rmvb,*.ra)|*.rm;*.rmvb;*.ra"
    "|DVD Files (*.vob)|*.vob"
    "|VCD, SVCD Files (*.mpg,*.mpeg)|*.mpg;*.mpeg"
    "|Mp3 Audio Files (*.mp3,*.mp2,*.mp1,*.mpa,*.mpga)|*.mp3;*.mp2;*.mp1;*.mpa;*.mpga"
    "|Wave Files (*.wav)|*.wav";
