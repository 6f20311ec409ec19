#pragma once

struct TCliOptions;

// `velmora-cli report merge`: the JSON lines of earlier checks (of parts of a collection, on
// other hosts or in other processes) as one report, in the order of the files given and of
// their lines. Returns the exit status: as for a check of all those files.
int RunReportMerge(const TCliOptions& options);
