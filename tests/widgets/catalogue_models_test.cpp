#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <fstream>

#include "app/core/list_settings.h"
#include "app/ui/catalogue_models.h"
#include "app/ui/catalogue_views.h"
#include "catalogue/catalogue.h"
#include "config/program_folder.h"
#include "video/video_file.h"

using namespace tarvix;

namespace {
// Builds one catalogue line: five fields joined by the <tvx> mark and ended by CR LF. The bytes go
// in unchanged, so a test can pass a memo that is not valid UTF-8; the files are opened in binary
// mode to keep the line end as written.
std::string line(const std::string& id, const std::string& takenAt, const std::string& length,
                 const std::string& memo, const std::string& path) {
    return id + "<tvx>" + takenAt + "<tvx>" + length + "<tvx>" + memo + "<tvx>" + path + "\r\n";
}

// Reads one column from top to bottom through the display role, so a single comparison checks both
// the row count and the order.
QStringList columnTexts(const QAbstractItemModel& model, int column) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, column).data().toString();
    return out;
}

// Notes every list cell as the style is asked to draw it: its whole text,
// where it is cut, and the room it has.
class CellRecorder : public QProxyStyle {
  public:
    struct Cell {
        QString text;
        Qt::TextElideMode cut = Qt::ElideNone;
        QRect rect;
        QFontMetrics metrics{QFont()};
    };
    // Mutable because drawControl is const. A cell drawn again replaces its earlier entry, so the
    // map holds the latest drawing.
    mutable QMap<QPair<int, int>, Cell> cells;  // (row, column)

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            element == CE_ItemViewItem && item) {
            cells[{item->index.row(), item->index.column()}] = {
                item->text, item->textElideMode, subElementRect(SE_ItemViewItemText, item, widget),
                item->fontMetrics};
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // The width the text is cut to: the style leaves a margin each side.
    int room(int row, int column) const {
        const int margin = pixelMetric(PM_FocusFrameHMargin) + 1;
        return cells.value({row, column}).rect.width() - 2 * margin;
    }
    // What the cell shows of its text.
    QString shown(int row, int column) const {
        const Cell& c = cells.value({row, column});
        return c.metrics.elidedText(c.text, c.cut, room(row, column));
    }
};

// A list view as the program makes it: one row selected at a time.
void likeTheProgram(QTableView& view) {
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.horizontalHeader()->setStretchLastSection(false);  // widths as key 13 gives them
    // Without this the header could raise a narrow width to the style's own minimum, and a cell
    // would get more room than the test set.
    view.horizontalHeader()->setMinimumSectionSize(0);
}

// Clicks the middle of a heading section, as the examiner does.
void clickHeading(QTableView& view, int column) {
    QHeaderView* header = view.horizontalHeader();
    // The position is in viewport coordinates, so it stays right when the header is scrolled. A
    // section at 200 that is 100 wide is clicked at 200 + 100 / 2 = 250, well away from the edges,
    // where a press would start a resize.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    // The header is a scroll area, so its mouse events have to go to its viewport.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}
}  // namespace

class CatalogueModelsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function, and one test calls it again between its cases.
    // Opening the file truncates it, so what an earlier test wrote is gone. The three rows are one
    // of ID 90000001 and two of ID 5, the last with a byte that is valid nowhere in UTF-8.
    void init() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath("Tarvix2list.txt").toStdString();
        std::ofstream(path_, std::ios::binary)
            << line("90000001", "2021-01-01 10:00", " 05s", "参照 memo",
                    "/r/9000000120210101100000.wmv")
            << line("00000005", "2021-02-01 10:00", "1m00s", "", "/r/0000000520210201100000.wmv")
            << line("00000005", "2021-03-01 10:00", " 07s", "\xff bad",
                    "/r/0000000520210301100000.wmv");
    }

    // The program's list view: whole rows selected, rows one line of the
    // list font high as the font changes, Home and End to the first and
    // last row.
    void theProgramsListViewBehavesAsAList() {
        QWidget window;
        QTableView* view = createCatalogueListView(&window, "list");
        Catalogue catalogue(path_);
        catalogue.loadCatalogue();
        CatalogueListModel all(catalogue.allList());
        view->setModel(&all);
        window.resize(600, 300);
        view->resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Made current through column 2, yet the check asks for the whole row: the selection must
        // spread from one cell to its row.
        view->setCurrentIndex(all.index(1, 2));
        QVERIFY(view->selectionModel()->isRowSelected(1, QModelIndex()));
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->currentIndex().row(), 2);
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->currentIndex().row(), 0);

        for (const int points : {9, 24}) {
            QFont font = view->font();
            font.setPointSize(points);
            view->setFont(font);
            const int line = QFontMetrics(font).height();
            // The row must hold one line but stay under one and a half: for a line of 20 px, 20 to
            // 29 px pass and 30 fails. The second size shows that the height follows a font set
            // after the rows were laid out.
            QVERIFY2(
                view->rowHeight(0) >= line && view->rowHeight(0) < line * 3 / 2,
                qPrintable(QString("row %1 px, line %2 px").arg(view->rowHeight(0)).arg(line)));
        }
    }

    void listsShowTheCatalogueWithTheirHeadings() {
        Catalogue catalogue(path_);
        // The models are made and the testers attached while the catalogue is still empty, so the
        // load itself has to announce its rows correctly.
        CatalogueListModel all(catalogue.allList());
        CatalogueListModel ids(catalogue.idList());
        CatalogueListModel refs(catalogue.referenceList());
        QAbstractItemModelTester allTester(&all,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester idTester(&ids,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester refTester(&refs,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(catalogue.loadCatalogue(), 3);
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(all.columnCount(), 5);
        QStringList headings;
        for (int c = 0; c < 5; ++c) headings << all.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, (QStringList{"ID", "撮影日時", "時間", "メモ情報", "ファイルパス"}));
        // The file's order reversed: the ID 90000001 row is the first line of the file and the
        // last row here.
        QCOMPARE(columnTexts(all, 0), (QStringList{"00000005", "00000005", "90000001"}));
        // The lone byte 0xFF becomes the replacement character, and the rest of the memo stays
        // readable.
        QCOMPARE(all.index(0, 3).data().toString(), QString("\uFFFD bad"));
        // Masks out the vertical part, so that a centred row does not disturb the comparison.
        const auto alignment = [&](int column) {
            return all.index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                   Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(alignment(2), Qt::AlignRight);
        QCOMPARE(alignment(0), Qt::AlignLeft);

        QCOMPARE(refs.rowCount(), 1);
        QCOMPARE(refs.headerData(0, Qt::Horizontal).toString(), QString("参照眼振"));
        QCOMPARE(refs.index(0, 0).data().toString(), QString("参照 memo"));

        QSignalSpy headingSpy(&ids, &QAbstractItemModel::headerDataChanged);
        // The ID is given as a number; 5 finds the rows stored as 00000005, and the heading shows
        // it filled up to eight digits.
        catalogue.fillIdList(5);
        // The heading text changes with the ID, so the model has to announce it; a header that is
        // not told would keep showing the old one.
        QCOMPARE(headingSpy.count(), 1);
        QCOMPARE(ids.headerData(0, Qt::Horizontal).toString(), QString("ID : 00000005"));
        QCOMPARE(ids.headerData(1, Qt::Horizontal).toString(), QString());
        QCOMPARE(columnTexts(ids, 0), (QStringList{"2021-02-01 10:00", "2021-03-01 10:00"}));

        // A recording stopped: the new row appears at the top through an insert.
        QSignalSpy inserted(&all, &QAbstractItemModel::rowsInserted);
        // The ID and the time are taken from the file name: 00000005, then 20210401, then 100000,
        // which shows as 2021-04-01 10:00 without the seconds.
        QVERIFY(catalogue.addRecordingRow("/r/0000000520210401100000.wmv", ""));
        QCOMPARE(inserted.count(), 1);
        // rowsInserted carries the parent, the first row and the last row, so argument 1 is where
        // the insert began.
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(all.index(0, 1).data().toString(), QString("2021-04-01 10:00"));
        QCOMPARE(all.index(0, 2).data().toString(), QString("0"));

        QSignalSpy removed(&refs, &QAbstractItemModel::rowsRemoved);
        // Removal goes by path and reaches each list that shows the recording: the whole list
        // drops from 4 rows to 3, the reference list from 1 to 0.
        catalogue.removeRecordingRows("/r/9000000120210101100000.wmv");
        QCOMPARE(removed.count(), 1);
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(refs.rowCount(), 0);
    }

    void aShiftJisMemoShowsInJapanese() {
        // "眼振あり" as the earlier Windows system stored it (code page 932).
        std::ofstream(path_, std::ios::binary)
            << line("00000005", "2021-02-01 10:00", " 07s", "\x8a\xe1\x90\x55\x82\xa0\x82\xe8",
                    "/r/0000000520210201100000.wmv");
        Catalogue catalogue(path_);
        CatalogueListModel all(catalogue.allList());
        QCOMPARE(catalogue.loadCatalogue(), 1);
        // The eight bytes give four characters. The first, 0x8A, cannot begin a UTF-8 sequence, so
        // reading the memo as UTF-8 would not produce this text.
        QCOMPARE(all.index(0, 3).data().toString(), QString("眼振あり"));
    }

    void cellsCarryTheirWholeTextAsTooltip() {
        // Default widths and font cut "2021-02-01 10:00"; the tooltip keeps
        // two recordings of one day apart.
        Catalogue catalogue(path_);
        CatalogueListModel all(catalogue.allList());
        CatalogueListModel ids(catalogue.idList());
        QCOMPARE(catalogue.loadCatalogue(), 3);
        catalogue.fillIdList(5);
        QCOMPARE(ids.index(0, 0).data(Qt::ToolTipRole).toString(), QString("2021-02-01 10:00"));
        // Row 2 is the reference recording, the oldest of the three; row 0 in the next check is
        // the newest.
        QCOMPARE(all.index(2, 3).data(Qt::ToolTipRole).toString(), QString("参照 memo"));
        QCOMPARE(all.index(0, 4).data(Qt::ToolTipRole).toString(),
                 QString("/r/0000000520210301100000.wmv"));
    }

    void headingClicksSortTheAllListDescendingFirst() {
        Catalogue catalogue(path_);
        catalogue.loadCatalogue();
        CatalogueListModel all(catalogue.allList());
        QAbstractItemModelTester tester(&all,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        view.setModel(&all);
        // Made after the model is set and without a limit of its own; with three rows the order
        // can be checked right after the click, with no polling.
        HeadingClickSort sort(view, catalogue);
        // Wide enough to bring the headings into view; a click on a section outside the viewport
        // would not reach it.
        view.resize(1500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        clickHeading(view, 2);
        // The loaded order was 07s, 1m00s, 05s, which is neither of the two sorted orders, so both
        // clicks have to move rows.
        QCOMPARE(columnTexts(all, 2), (QStringList{"1m00s", " 07s", " 05s"}));
        clickHeading(view, 2);
        QCOMPARE(columnTexts(all, 2), (QStringList{" 05s", " 07s", "1m00s"}));
        // A click on another heading starts descending again, although the last sort on the length
        // column was ascending.
        clickHeading(view, 1);
        QCOMPARE(columnTexts(all, 1),
                 (QStringList{"2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"}));
    }

    // A long list is sorted on the worker: it stays as it was, under a busy
    // cursor, until the sorted rows take its place, with nothing selected
    // (no row drawn selected that is not the one shown). A second click
    // meanwhile wins; a recording added meanwhile is sorted in, not lost.
    void aSortOnTheWorkerKeepsEveryClickAndEveryChange() {
        Catalogue catalogue(path_);
        catalogue.loadCatalogue();
        CatalogueListModel all(catalogue.allList());
        QAbstractItemModelTester tester(&all,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView view;
        likeTheProgram(view);
        view.setModel(&all);
        HeadingClickSort sort(view, catalogue, 0);  // every list goes to the worker
        view.resize(1500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Gives the sort a selection to clear; without it the two checks for an empty selection
        // below would prove nothing.
        view.setCurrentIndex(all.index(1, 0));

        clickHeading(view, 2);
        QVERIFY(sort.sorting());
        QCOMPARE(view.cursor().shape(), Qt::BusyCursor);
        // Still the order as loaded: the click has returned, but the sorted rows have not been put
        // in place.
        QCOMPARE(columnTexts(all, 2), (QStringList{" 07s", "1m00s", " 05s"}));
        // Polling keeps the event loop running while the worker sorts. The minute is a ceiling for
        // a slow machine, and the wait ends as soon as the sort does.
        QTRY_VERIFY_WITH_TIMEOUT(!sort.sorting(), 60000);
        QCOMPARE(columnTexts(all, 2), (QStringList{"1m00s", " 07s", " 05s"}));
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!view.currentIndex().isValid());
        QVERIFY(!view.selectionModel()->hasSelection());

        clickHeading(view, 1);  // descending
        // The second click has to reverse the direction the first one asked for, not the one on
        // screen; otherwise the list would end descending.
        clickHeading(view, 1);  // ascending, before the first is shown
        QTRY_VERIFY_WITH_TIMEOUT(!sort.sorting(), 60000);
        QCOMPARE(columnTexts(all, 1),
                 (QStringList{"2021-01-01 10:00", "2021-02-01 10:00", "2021-03-01 10:00"}));

        clickHeading(view, 1);  // descending, and at once a new recording
        QVERIFY(catalogue.addRecordingRow("/r/0000000520210401100000.wmv", ""));
        // The new row goes on top at once, above rows that are still in the old ascending order.
        QCOMPARE(columnTexts(all, 1), (QStringList{"2021-04-01 10:00", "2021-01-01 10:00",
                                                   "2021-02-01 10:00", "2021-03-01 10:00"}));
        QTRY_VERIFY_WITH_TIMEOUT(!sort.sorting(), 60000);
        // The new recording is the newest, so it stays on top; the three rows below it, now
        // reversed, show that the sort took effect as well.
        QCOMPARE(columnTexts(all, 1), (QStringList{"2021-04-01 10:00", "2021-03-01 10:00",
                                                   "2021-02-01 10:00", "2021-01-01 10:00"}));
    }

    // The controller's port: the file in the program folder, the views' models,
    // a new recording written at once, the newest ID row selected.
    void thePortWorksOnTheProgramFoldersFile() {
        const ProgramFolder programFolder(dir_.path().toStdString());
        VideoFileLengthProbe lengthProbe;
        // Declared before the port that is given their addresses, so the views are destroyed after
        // it.
        QTableView allView, idView, referenceView;
        for (QTableView* v : {&allView, &idView, &referenceView}) likeTheProgram(*v);
        CatalogueViews port(programFolder, lengthProbe, &allView, &idView, &referenceView);
        QCOMPARE(port.load(), 3);
        QCOMPARE(port.rowCount(), 3);
        QCOMPARE(allView.model()->rowCount(), 3);
        QCOMPARE(referenceView.model()->rowCount(), 1);
        // Before an ID has been chosen the heading is the bare "ID", without a number.
        QCOMPARE(idView.model()->headerData(0, Qt::Horizontal).toString(), QString("ID"));

        // Only a path: no file is created there, which the length check at the end of this test
        // relies on.
        const std::string video = dir_.filePath("0000000520210401100000.wmv").toStdString();
        port.addRecordingRow(video, "");
        port.fillIdList(5);
        QCOMPARE(port.rowCount(), 4);
        QCOMPARE(idView.model()->rowCount(), 3);
        // Read before save() is called, so the row can only be there because adding it wrote the
        // file.
        std::ifstream in(path_, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The new row is the file's last line although it is the first row of the whole list. Its
        // length is 0 until lengths are filled, and the empty memo leaves two marks side by side.
        QVERIFY(text.ends_with("00000005<tvx>2021-04-01 10:00<tvx>0<tvx><tvx>" + video + "\r\n"));

        // Attached after the list was filled, so the count covers the selection alone.
        QSignalSpy selected(idView.selectionModel(), &QItemSelectionModel::currentRowChanged);
        port.selectLastIdRow();
        QCOMPARE(selected.count(), 1);
        // The ID list runs from oldest to newest, so the last of its three rows is the recording
        // just added.
        QCOMPARE(idView.currentIndex().row(), 2);
        QVERIFY(idView.selectionModel()->isRowSelected(2, QModelIndex()));
        // Column 1 of the ID list holds the path, the one thing that identifies the recording
        // behind a row.
        QCOMPARE(idView.model()->index(2, 1).data().toString(), QString::fromStdString(video));

        // No such file: the length becomes the unknown-length text, not NaN.
        port.fillLengths();
        QCOMPARE(allView.model()->index(0, 2).data().toString(), QString(" --s"));
        QVERIFY(port.save());
    }

    void cellsAreCutAtTheirLeastUsefulEnd() {
        // A reference memo begins with the patient ID and the date; a path
        // ends with the file name.
        const std::string memo = "0000005520261215 left-beating nystagmus after the head turn";
        const std::string path = "/clinic/recordings/of/the/eye/room/0000005520261215090500.wmv";
        std::ofstream(path_, std::ios::binary)
            << line("90000055", "2026-12-15 09:05", " 07s", memo, path);
        const ProgramFolder programFolder(dir_.path().toStdString());
        VideoFileLengthProbe lengthProbe;
        QTableView allView, idView, referenceView;
        for (QTableView* v : {&allView, &idView, &referenceView}) likeTheProgram(*v);
        CatalogueViews port(programFolder, lengthProbe, &allView, &idView, &referenceView);
        QCOMPARE(port.load(), 1);
        port.fillIdList(90000055);
        struct Case {
            QTableView* view;
            const char* what;
            int column;
            int width;          // narrower than the text
            QString keptStart;  // what stays in view
            QString keptEnd;
        };
        const Case cases[] = {
            {&referenceView, "reference memo", 0, 200, "0000005520", ""},
            {&allView, "memo", 3, 200, "0000005520", ""},
            {&allView, "path", 4, 200, "", "20261215090500.wmv"},
            {&idView, "ID list date", 0, 60, "", "09:05"},
        };
        for (const Case& c : cases) {
            CellRecorder recorder;
            c.view->setStyle(&recorder);
            c.view->setColumnWidth(c.column, c.width);
            c.view->resize(1200, 200);
            c.view->show();
            QVERIFY(QTest::qWaitForWindowExposed(c.view));
            c.view->grab();  // draws every cell in view
            const QString shown = recorder.shown(0, c.column);
            const QString whole = recorder.cells.value({0, c.column}).text;
            QVERIFY2(shown.size() < whole.size(), c.what);  // cut, not whole
            QVERIFY2(shown.startsWith(c.keptStart) && shown.endsWith(c.keptEnd),
                     qPrintable(QString("%1 shows %2").arg(c.what, shown)));
            // The tooltip keeps the whole text.
            QCOMPARE(c.view->model()->index(0, c.column).data(Qt::ToolTipRole).toString(), whole);
            c.view->setStyle(nullptr);
        }
    }

    void theWholeListsDateLosesWhatSaysLeastFirst() {
        // Two recordings of one hour must stay apart in a narrow column: the
        // century goes first, then the year; the minutes stay.
        std::ofstream(path_, std::ios::binary)
            << line("90000055", "2026-12-15 09:05", " 07s", "", "/r/a.wmv");
        const ProgramFolder programFolder(dir_.path().toStdString());
        VideoFileLengthProbe lengthProbe;
        QTableView allView, idView, referenceView;
        for (QTableView* v : {&allView, &idView, &referenceView}) likeTheProgram(*v);
        CatalogueViews port(programFolder, lengthProbe, &allView, &idView, &referenceView);
        QCOMPARE(port.load(), 1);
        allView.resize(1200, 200);
        allView.show();
        QVERIFY(QTest::qWaitForWindowExposed(&allView));
        CellRecorder recorder;
        allView.setStyle(&recorder);
        const auto drawnAt = [&](int width) {
            allView.setColumnWidth(1, width);
            recorder.cells.clear();
            allView.grab();
            return recorder.cells.value({0, 1});
        };
        // The cell's margins: the column's width less the room for text.
        const CellRecorder::Cell wide = drawnAt(400);
        QCOMPARE(wide.text, QString("2026-12-15 09:05"));
        const int margins = 400 - recorder.room(0, 1);
        const QFontMetricsF metrics(allView.font());
        const auto widthFor = [&](const QString& text) {
            return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + margins;
        };
        const struct {
            QString fitted;  // the column is just wide enough for it
            QString shown;
        } cases[] = {
            {"2026-12-15 09:05", "2026-12-15 09:05"},
            {"26-12-15 09:05", "26-12-15 09:05"},
            {"12-15 09:05", "12-15 09:05"},
        };
        for (const auto& c : cases) {
            drawnAt(widthFor(c.fitted));
            QCOMPARE(recorder.shown(0, 1), c.shown);
        }
        // Narrower than the shortest form: that form is cut at its end.
        drawnAt(widthFor("12-15"));
        QVERIFY2(recorder.shown(0, 1).startsWith("12-"), qPrintable(recorder.shown(0, 1)));
        // The tooltip keeps the whole text.
        QCOMPARE(allView.model()->index(0, 1).data(Qt::ToolTipRole).toString(),
                 QString("2026-12-15 09:05"));

        // The program's list font (the settings' ＭＳ ゴシック, IPAGothic
        // standing in) in a column as wide as the default width is on the
        // examination room's screen, where it showed "2021-04-02 10…": the
        // minutes now show.
        const ListFontChoice choice = listFontChoice(200, 1);
        QFont font = allView.font();
        font.setFamilies({QString::fromStdString(choice.face), "IPAGothic"});
        font.setPointSizeF(choice.tenthsOfPoint / 10.0);
        allView.setFont(font);
        const QFontMetricsF listMetrics(font);
        drawnAt(static_cast<int>(std::ceil(listMetrics.horizontalAdvance("2026-12-15 09…"))) +
                margins);
        QVERIFY(listMetrics.elidedText("2026-12-15 09:05", Qt::ElideRight, recorder.room(0, 1)) ==
                "2026-12-15 09…");
        QCOMPARE(recorder.shown(0, 1), QString("26-12-15 09:05"));
        allView.setStyle(nullptr);
    }

    void aRowThatGoesTakesTheSelectionWithIt() {
        // The views would otherwise select the next row while the removal
        // runs: drawn selected, yet the program was never told of it.
        const ProgramFolder programFolder(dir_.path().toStdString());
        VideoFileLengthProbe lengthProbe;
        struct Case {
            const char* what;
            int list;         // 0 all, 1 ID
            int selectedRow;  // before the removal
            int removedRow;
            int selectedAfter;  // -1: nothing selected
        };
        // The ID list has two rows here and the whole list three. When row 0 goes while row 1 is
        // selected, the same recording must stay selected as row 0.
        const Case cases[] = {
            {"ID list, the selected row goes", 1, 0, 0, -1},
            {"ID list, the last row selected goes", 1, 1, 1, -1},
            {"ID list, another row goes", 1, 1, 0, 0},
            {"whole list, the selected row goes", 0, 0, 0, -1},
            {"whole list, another row goes", 0, 0, 1, 0},
        };
        for (const Case& c : cases) {
            // Called by hand because Qt Test runs it once per test function, not once per case.
            init();  // the three rows afresh
            QTableView views[3];
            for (QTableView& v : views) likeTheProgram(v);
            // The views go in as whole, ID and reference list, which is the order the case's list
            // number counts in.
            CatalogueViews port(programFolder, lengthProbe, &views[0], &views[1], &views[2]);
            QCOMPARE(port.load(), 3);
            port.fillIdList(5);
            QTableView& view = views[c.list];
            QAbstractItemModel* model = view.model();
            // The path is the last column in both lists, column 4 of the whole list and column 1
            // of the ID list. Both paths are read before the removal, because row numbers shift
            // afterwards.
            const QString keptPath =
                model->index(c.selectedRow, model->columnCount() - 1).data().toString();
            const QString removedPath =
                model->index(c.removedRow, model->columnCount() - 1).data().toString();
            view.setCurrentIndex(model->index(c.selectedRow, 0));
            QVERIFY(view.selectionModel()->isRowSelected(c.selectedRow, {}));
            int selections = 0;  // what the window would hand to the program
            // Connected after the test's own selection, so that one is not counted. A change adds
            // 1 only if it selects something; one that merely deselects adds 0.
            connect(view.selectionModel(), &QItemSelectionModel::selectionChanged,
                    [&](const QItemSelection& selected) { selections += !selected.isEmpty(); });

            port.removeRecordingRows(removedPath.toStdString());

            const QModelIndexList selected = view.selectionModel()->selectedRows();
            // Holds even where the selected row moves from 1 to 0: a new row number is not a new
            // selection.
            QCOMPARE(selections, 0);
            if (c.selectedAfter < 0) {
                QVERIFY2(selected.isEmpty(), c.what);
                // The current index is checked apart from the selection, since a view can keep a
                // current cell with nothing selected.
                QVERIFY2(!view.currentIndex().isValid(), c.what);
            } else {
                QCOMPARE(selected.size(), 1);
                QCOMPARE(selected[0].row(), c.selectedAfter);
                // Compares the path as well as the row number: the row now at that place must be
                // the recording selected before.
                QCOMPARE(model->index(c.selectedAfter, model->columnCount() - 1).data().toString(),
                         keptPath);
            }
        }
    }

  private:
    // One folder serves all the tests and is removed with the fixture. It also plays the program
    // folder, so path_ and the port refer to the same catalogue file.
    QTemporaryDir dir_;
    std::string path_;
};

QTEST_MAIN(CatalogueModelsTest)
#include "catalogue_models_test.moc"
