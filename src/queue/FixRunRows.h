#pragma once

#include <string>

struct TFileResult;

// The queue's rows as the fix run sees them.
class FixRunRows {
public:
    virtual ~FixRunRows() = default;
    virtual int RowCount() const = 0;
    // The folder with its trailing separator, and the file name: together the input's path.
    virtual std::string RowDirectory(int row) const = 0;
    virtual std::string RowFile(int row) const = 0;
    // The queued icon and no result: a run starts.
    virtual void ClearRowResult(int row) = 0;
    // The tick icon: the run finished this row.
    virtual void MarkRowDone(int row) = 0;
    // A result beyond the plain tick (verified, salvaged, failed, stopped) with its detail.
    virtual void MarkRowResult(int row, const TFileResult& result) = 0;
};
