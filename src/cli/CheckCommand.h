#pragma once

class PictureCheck;
struct TCliOptions;

// `velmora-cli check`: checks the files as the window's content check does, prints each result
// in the order the files were given, writes the reports asked for (also after an interruption,
// with what was checked) and returns the exit status.
int RunCheckCommand(const TCliOptions& options, PictureCheck& pictures);
