#pragma once

// The fixed title of the program's message boxes, whatever the edition.
inline constexpr char ApplicationTitle[] = "Velmora";
