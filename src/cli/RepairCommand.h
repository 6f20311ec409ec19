#pragma once

struct TCliOptions;
class PictureCheck;

// velmora-cli repair: each file repaired into a "[Repaired]" copy beside it or in --output, the
// same way as the window's repair; one line per file on standard output ("<path>: <before> →
// <after>", or its JSON line with --json). Exit status 0 when every file is repaired or needed
// no repair, 1 when one was not, 3 when interrupted.
int RunRepairCommand(const TCliOptions& options, PictureCheck& pictures);
