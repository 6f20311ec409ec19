#pragma once

// Ctrl+C and SIGTERM ask the command to stop at its next step, so that it removes its temporary
// files and writes the report of what it did. A second signal ends the process at once.
void CatchInterruptions();
bool Interrupted();
