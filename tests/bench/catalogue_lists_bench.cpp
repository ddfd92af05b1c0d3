// The whole list as the examiner uses it, over a large catalogue: start
// (load and first picture), a heading click (sort and the view redrawn; the
// file follows on its own thread), scrolling and selecting rows, the ID list
// refill of a double-click; and the memory held. Run offscreen, by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/bench/catalogue_lists_bench 100000 1000000
// Goals on the 2-core machine: with 1,000,000 rows no step over 100 ms and
// under 200 MB held; the start's own goals are measured by catalogue_start.sh.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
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
    QTreeView* all = createCatalogueListView(&window, "allList");
    QTreeView* ids = createCatalogueListView(&window, "idList");
    QTreeView* references = createCatalogueListView(&window, "referenceList");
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

    QHeaderView* header = all->header();
    const auto clickHeading = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        paint();
    };
    std::vector<double> sorts;
    for (int column : {1, 2, 3, 0, 1}) sorts.push_back(timed([&] { clickHeading(column); }));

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

    const Spread jump = spreadOf(jumps), page = spreadOf(pages), click = spreadOf(clicks),
                 down = spreadOf(downs);
    std::printf("%8d rows: load and first picture %.0f ms, RSS %ld MB\n", rows, load, rss);
    std::printf("%8d rows: sort by date/length/memo/ID/date %.0f %.0f %.0f %.0f %.0f ms\n", rows,
                sorts[0], sorts[1], sorts[2], sorts[3], sorts[4]);
    std::printf("%8d rows: of a sort by date, the order alone %.0f ms\n", rows, orderAlone);
    std::printf("%8d rows: scroll jump %.1f (worst %.1f) ms, page down %.1f (worst %.1f) ms\n",
                rows, jump.median, jump.worst, page.median, page.worst);
    std::printf("%8d rows: select by click %.1f (worst %.1f) ms, by Down %.1f (worst %.1f) ms\n",
                rows, click.median, click.worst, down.median, down.worst);
    std::printf("%8d rows: ID list refill %.0f ms, RSS at the end %ld MB\n", rows, idList,
                residentMb());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) run(std::atoi(argv[i]));
    return 0;
}
