// The whole list as the examiner uses it, over a large catalogue: start
// (load and first picture), a heading click (the order found on a worker, the
// sorted rows shown; the file follows on its own thread), scrolling and
// selecting rows, the ID list refill of a double-click, the changes that
// reach the file; and the memory held. Run offscreen, by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/bench/catalogue_lists_bench 100000 1000000
// Goals on the 2-core machine: with 1,000,000 rows no step over 100 ms and
// under 200 MB held; the start's own goals are measured by catalogue_start.sh.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/catalogue_views.h"
#include "catalogue/column_sort.h"
#include "clinic_catalogue.h"
#include "config/program_folder.h"
#include "video/video_file.h"

using namespace tarvix;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point began) {
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

template <typename Step>
double timed(Step step) {
    const Clock::time_point began = Clock::now();
    step();
    return msSince(began);
}

long residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

// Median and worst of a series of steps.
struct Spread {
    double median = 0;
    double worst = 0;
};

Spread spreadOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void run(int rows) {
    QTemporaryDir dir;
    {
        std::ofstream out(dir.filePath("Tarvix2list.txt").toStdString(), std::ios::binary);
        out << clinicCatalogueText(rows);
    }
    QWidget window;
    window.resize(1280, 1000);
    QTableView* all = createCatalogueListView(&window, "allList");
    QTableView* ids = createCatalogueListView(&window, "idList");
    QTableView* references = createCatalogueListView(&window, "referenceList");
    all->setGeometry(0, 0, 1270, 700);
    ids->setGeometry(0, 710, 600, 280);
    references->setGeometry(610, 710, 600, 280);
    const ProgramFolder folder(dir.path().toStdString());
    VideoFileLengthProbe probe;
    CatalogueViews port(folder, probe, all, ids, references);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::printf("window not exposed\n");

    const auto paint = [&] {
        all->viewport()->repaint();
        references->viewport()->repaint();
    };
    const double load = timed([&] {
        port.load();
        paint();
    });
    const long rss = residentMb();

    QHeaderView* header = all->horizontalHeader();
    const auto clickHeading = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        paint();
    };
    // A heading click as the examiner sees it: the longest the window is
    // held (the click itself, then each turn of the event loop while the
    // order is found on the worker, the sorted rows taken and drawn), and the
    // time until they are drawn.
    struct SortFigures {
        double worstPause = 0;
        double shown = 0;
    };
    const auto sortByHeading = [&](int column) {
        SortFigures f;
        const Clock::time_point began = Clock::now();
        f.worstPause = timed([&] { clickHeading(column); });
        while (port.sorting()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            f.worstPause = std::max(f.worstPause, timed([&] {
                                        QCoreApplication::processEvents();
                                        paint();
                                    }));
        }
        f.shown = msSince(began);
        return f;
    };
    std::vector<SortFigures> sorts;
    for (int column : {1, 2, 3, 0, 4, 1}) sorts.push_back(sortByHeading(column));

    // The order alone, without the view's relayout and the file's snapshot.
    const double orderAlone =
        timed([&] { sortedFileOrder(port.catalogue().allList().rowsInFileOrder(), 1, true); });

    std::mt19937 random(7);
    QScrollBar* bar = all->verticalScrollBar();
    std::vector<double> jumps, pages, clicks, downs;
    for (int i = 0; i < 30; ++i) {
        const int to = static_cast<int>(random() % static_cast<unsigned>(bar->maximum() + 1));
        jumps.push_back(timed([&] {
            bar->setValue(to);
            all->viewport()->repaint();
        }));
        pages.push_back(timed([&] {
            QTest::keyClick(all, Qt::Key_PageDown);
            all->viewport()->repaint();
        }));
        const QPoint at(200, 40 + static_cast<int>(random() % 500));
        clicks.push_back(timed([&] {
            QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, at);
            all->viewport()->repaint();
        }));
        downs.push_back(timed([&] {
            QTest::keyClick(all, Qt::Key_Down);
            all->viewport()->repaint();
        }));
    }
    const double idList = timed([&] {
        port.fillIdList(1234);
        ids->viewport()->repaint();
    });

    // The changes that reach the file: a new recording's row (appended), its
    // memo and its delete (the whole file written on the catalogue's writer:
    // what the window pays is the snapshot). The order written after the
    // sorts is waited for first.
    port.save();
    const std::string recording = dir.filePath("0000123420261216090000.wmv").toStdString();
    const double added = timed([&] {
        port.addRecordingRow(recording, "");
        paint();
    });
    const double memo = timed([&] {
        port.setAllListMemo(recording, "眼振あり 右向き");
        paint();
    });
    const double deleted = timed([&] {
        port.removeRecordingRows(recording);
        paint();
    });

    const Spread jump = spreadOf(jumps), page = spreadOf(pages), click = spreadOf(clicks),
                 down = spreadOf(downs);
    std::printf("%8d rows: load and first picture %.0f ms, RSS %ld MB\n", rows, load, rss);
    std::printf("%8d rows: sort by date/length/memo/ID/path/date: window held at most", rows);
    for (const SortFigures& f : sorts) std::printf(" %.0f", f.worstPause);
    std::printf(" ms; sorted rows shown after");
    for (const SortFigures& f : sorts) std::printf(" %.0f", f.shown);
    std::printf(" ms\n");
    std::printf("%8d rows: of a sort by date, the order alone %.0f ms\n", rows, orderAlone);
    std::printf("%8d rows: scroll jump %.1f (worst %.1f) ms, page down %.1f (worst %.1f) ms\n",
                rows, jump.median, jump.worst, page.median, page.worst);
    std::printf("%8d rows: select by click %.1f (worst %.1f) ms, by Down %.1f (worst %.1f) ms\n",
                rows, click.median, click.worst, down.median, down.worst);
    std::printf("%8d rows: ID list refill %.0f ms\n", rows, idList);
    std::printf(
        "%8d rows: window held by a new row (appended) %.0f ms, a memo %.0f ms, a delete "
        "%.0f ms\n",
        rows, added, memo, deleted);
    std::printf("%8d rows: RSS at the end %ld MB", rows, residentMb());
    // The same once the file holds the changes and the writer's snapshot
    // is gone: what the program keeps while the examiner works.
    port.catalogue().waitForWrites();
    std::printf(", once the file is written %ld MB\n", residentMb());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) run(std::atoi(argv[i]));
    return 0;
}
