#pragma once

// A copy that passes the process's file-size limit must fail with "Disk full" instead of
// ending the program, so the limit's signal is ignored and the write reports EFBIG.
void IgnoreFileSizeSignal();
