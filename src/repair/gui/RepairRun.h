#pragma once

#include "check/gui/QtPictureCheck.h"
#include "queue/PanelProgress.h"
#include "repair/RepairWorker.h"
#include "ui/UnitBasicMessage.h"

#include <QObject>
#include <map>
#include <string>
#include <vector>

class FixRunRows;
class Jpeg;
class TActivityPanel;
class TCheckColumn;
struct TOutputOptions;

// Repair as the window runs it: the chosen rows' files repaired one after another on a worker
// thread into "[Repaired]" copies where the fix run would write its copies, the activity panel
// shown as in a fix run (title "修复损坏文件" in the words of the message list, bars by bytes,
// Stop, faces), and each row's before → after in the check column. Inputs are never changed.
class TRepairRun final : public QObject {
    Q_OBJECT

public:
    TRepairRun(Jpeg& jpeg, FixRunRows& rows, TCheckColumn& column, FixRunDisplay& display,
               TActivityPanel& panel, const TOutputOptions& options, const TMessageList& messages,
               QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TRepairRun)

    // Repairs these rows, top to bottom; none given: every row. An empty queue does nothing.
    // A file that needs a reference recording takes the one chosen for it, or one that fits
    // among the other queued files.
    void Start(std::vector<int> rows);
    // Keeps reference as the recording these rows' files are rebuilt from, from now on.
    void ChooseReference(const std::vector<int>& rows, const std::string& reference);
    void Stop() { m_worker.Stop(); }
    bool Active() const { return m_active; }

    // The last repair's end in a line: how many copies were written and how many files not
    // repaired, with each of those and why on a line of its own in Detail.
    struct TSummary {
        std::string Text;
        std::string Detail;
        // Where the copies went when that is a folder of their own; empty otherwise.
        std::string Folder;
    };
    TSummary Summary() const;

signals:
    void Ended(bool stopped);

private:
    void OnFileRepaired(int index, const TRepairOutcome& outcome);
    void OnFinished(bool stopped);

    FixRunRows& m_rows;
    TCheckColumn& m_column;
    TActivityPanel& m_panel;
    const TOutputOptions& m_options;
    const TMessageList& m_messages;
    TPanelProgress m_progress;
    TQtPictureCheck m_pictures;
    TRepairWorker m_worker;

    bool m_active = false;
    std::vector<int> m_jobRows;
    std::vector<std::string> m_paths;
    int m_repaired = 0;
    std::vector<std::string> m_notRepaired;
    std::string m_folder;
    // The references chosen, by the path of the file each serves.
    std::map<std::string, std::string> m_references;
};
