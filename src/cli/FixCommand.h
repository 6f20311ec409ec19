#pragma once

struct TCliOptions;

// `velmora-cli fix`: the window's fix run over the files, with the same copies, without a
// window: no folder is opened and no sound played at the end. Prints each file's result and
// returns the exit status.
int RunFixCommand(const TCliOptions& options);
