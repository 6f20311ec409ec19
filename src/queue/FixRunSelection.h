#pragma once

#include "queue/FixRunRows.h"

#include <QtGlobal>
#include <vector>

// Some of the queue's rows, in the order given, as the fix run sees them: a run over these
// alone leaves every other row as it is.
class TFixRunSelection final : public FixRunRows {
public:
    TFixRunSelection(FixRunRows& rows, std::vector<int> chosen)
        : m_rows(rows), m_chosen(std::move(chosen)) {}
    Q_DISABLE_COPY_MOVE(TFixRunSelection)

    int RowCount() const override { return static_cast<int>(m_chosen.size()); }
    std::string RowDirectory(int row) const override { return m_rows.RowDirectory(Row(row)); }
    std::string RowFile(int row) const override { return m_rows.RowFile(Row(row)); }
    void ClearRowResult(int row) override { m_rows.ClearRowResult(Row(row)); }
    void MarkRowDone(int row) override { m_rows.MarkRowDone(Row(row)); }
    void MarkRowResult(int row, const TFileResult& result) override {
        m_rows.MarkRowResult(Row(row), result);
    }

private:
    int Row(int row) const { return m_chosen.at(static_cast<std::size_t>(row)); }

    FixRunRows& m_rows;
    const std::vector<int> m_chosen;
};
