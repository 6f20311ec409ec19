#pragma once

// The exit statuses of velmora-cli.
enum ExitStatus : int {
    ExitAllGood = 0,
    // A file is damaged, unreadable or of an unknown format, or a copy failed.
    ExitFileProblem = 1,
    ExitUsage = 2,
    ExitInterrupted = 3,
};
