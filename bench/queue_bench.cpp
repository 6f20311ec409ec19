// The queue at library scale: the real main window offscreen with the platform doubles and the
// shipped row icons, 100,000 files queued through the add command, then sorted by each column,
// selected all (F4), inverted, scrolled page by page and deleted (F3). Each time includes the
// list's own layout and repaint that the command leads to.
// Usage: queue_bench [--rows N]   (default 100000)
// Last line: add_100k_ms=<n> select_all_ms=<n> delete_all_ms=<n> sort_ms=<n> rss_mb=<n>
// (sort_ms: the slowest column; the other columns and the rest are on the lines before.)

#include "BuildConfig.h"
#include "app/gui/Program.h"
#include "app/gui/Unit1.h"
#include "platform/doubles/FakePlatform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "queue_bench: %s\n", why.c_str());
    std::exit(1);
}

// The icons the rows show, copied from the shipped data: the program folder is written to at
// the close.
void CopyIcons(const QString& programFolder) {
    for (const char* folder : {"IcoList", "ResultIco"}) {
        const QDir from(QString(SourceDataFolder) + folder);
        QDir(programFolder).mkdir(folder);
        for (const QString& name : from.entryList(QDir::Files)) {
            QFile::copy(from.filePath(name), programFolder + "/" + folder + "/" + name);
        }
    }
}

// A library: folders of albums with numbered tracks, queued in a shuffled order so that every
// sort has work to do.
std::vector<std::string> LibraryPaths(int count) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    char path[160];
    for (int i = 0; i < count; ++i) {
        std::snprintf(path, sizeof path,
                      "/srv/media/Music/Artist %03d/Album %02d/%02d Track %06d.mp3", i / 1000,
                      (i / 100) % 10, i % 100, i);
        paths.emplace_back(path);
    }
    std::shuffle(paths.begin(), paths.end(), std::mt19937(7));
    return paths;
}

long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time of the commands so far: on a busy machine the wall times below also
// count the time other programs had the processor.
double CpuMsSpent = 0;

// The wall time of one command, with the layout and repaint it leads to.
template <class Command> double Milliseconds(QTreeView& lv, Command command) {
    const double cpuBefore = ThreadCpuMs();
    QElapsedTimer clock;
    clock.start();
    command();
    QCoreApplication::processEvents();
    lv.viewport()->repaint();
    CpuMsSpent = ThreadCpuMs() - cpuBefore;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    int rows = 100000;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--rows" && i + 1 < argc) {
            rows = std::atoi(argv[++i]);
        } else {
            Fail("usage: queue_bench [--rows N]");
        }
    }
    if (rows <= 0) {
        Fail("the row count must be positive");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir programFolder;
    if (!programFolder.isValid()) {
        Fail("no temporary folder");
    }
    CopyIcons(programFolder.path());

    FakePlatform fakes;
    Platform services = fakes.Services();
    TProgram program(services, programFolder.path().toStdString() + "/");
    TMainForm& form = *program.Windows().MainForm;
    form.findChild<QTimer*>("TimerSplash")->setInterval(0);
    form.show();
    QCoreApplication::processEvents();
    auto* lv = form.findChild<QTreeView*>("Lv");
    auto trigger = [&form](const char* name) { form.findChild<QAction*>(name)->trigger(); };

    fakes.dialogs.NextFiles.push_back(LibraryPaths(rows));
    const double add = Milliseconds(*lv, [&] { trigger("AddFile1"); });
    std::printf("add_cpu_ms=%.1f\n", CpuMsSpent);
    if (lv->model()->rowCount() != rows) {
        Fail("the add command queued the wrong number of rows");
    }

    const char* columns[] = {"number", "file", "directory"};
    double sort = 0;
    for (int column : {1, 2, 0}) {
        // The first click sorts ascending, the second turns the order round.
        for (const char* order : {"asc", "desc"}) {
            const double ms = Milliseconds(*lv, [&] { emit lv->header()->sectionClicked(column); });
            std::printf("sort_%s_%s_ms=%.1f (cpu %.1f)\n", columns[column], order, ms, CpuMsSpent);
            sort = std::max(sort, ms);
        }
    }

    const double selectAll = Milliseconds(*lv, [&] { trigger("SelectAll1"); });
    std::printf("select_all_cpu_ms=%.1f\n", CpuMsSpent);
    const double invertAll = Milliseconds(*lv, [&] { trigger("InvertSelection1"); });
    const double invertNone = Milliseconds(*lv, [&] { trigger("InvertSelection1"); });
    std::printf("invert_all_ms=%.1f invert_none_ms=%.1f\n", invertAll, invertNone);
    // A sort with every row selected: the selection goes with its rows.
    const double sortSelected = Milliseconds(*lv, [&] { emit lv->header()->sectionClicked(1); });
    std::printf("sort_selected_ms=%.1f\n", sortSelected);

    // Page by page through the first thousand pages, each page drawn.
    QScrollBar* bar = lv->verticalScrollBar();
    const int pages = std::min(1000, bar->maximum() / std::max(1, bar->pageStep()));
    QElapsedTimer clock;
    clock.start();
    double slowestPage = 0;
    for (int page = 1; page <= pages; ++page) {
        const double ms = Milliseconds(*lv, [&] { bar->setValue(page * bar->pageStep()); });
        slowestPage = std::max(slowestPage, ms);
    }
    std::printf("scroll_pages=%d scroll_page_ms_avg=%.2f scroll_page_ms_max=%.2f\n", pages,
                static_cast<double>(clock.nsecsElapsed()) / 1e6 / std::max(1, pages), slowestPage);

    trigger("SelectAll1");
    const double deleteAll = Milliseconds(*lv, [&] { trigger("DeleteFile1"); });
    std::printf("delete_all_cpu_ms=%.1f\n", CpuMsSpent);
    if (lv->model()->rowCount() != 0) {
        Fail("the delete command left rows");
    }
    std::printf("add_100k_ms=%.0f select_all_ms=%.0f delete_all_ms=%.0f sort_ms=%.0f rss_mb=%ld\n",
                add, selectAll, deleteAll, sort, PeakRssMb());
    return 0;
}
