#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <fstream>

#include "app/ui/catalogue_models.h"
#include "app/ui/catalogue_views.h"
#include "catalogue/catalogue.h"
#include "config/program_folder.h"
#include "video/video_file.h"

using namespace tarvix;

namespace {
std::string line(const std::string& id, const std::string& takenAt, const std::string& length,
                 const std::string& memo, const std::string& path) {
    return id + "<tvx>" + takenAt + "<tvx>" + length + "<tvx>" + memo + "<tvx>" + path + "\r\n";
}

QStringList columnTexts(const QAbstractItemModel& model, int column) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, column).data().toString();
    return out;
}

// Clicks the middle of a heading section, as the examiner does.
void clickHeading(QTreeView& view, int column) {
    QHeaderView* header = view.header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}
}  // namespace

class CatalogueModelsTest : public QObject {
    Q_OBJECT
  private slots:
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

    void listsShowTheCatalogueWithTheirHeadings() {
        Catalogue catalogue(path_);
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
        QCOMPARE(columnTexts(all, 0), (QStringList{"00000005", "00000005", "90000001"}));
        QCOMPARE(all.index(0, 3).data().toString(), QString("\uFFFD bad"));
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
        catalogue.fillIdList(5);
        QCOMPARE(headingSpy.count(), 1);
        QCOMPARE(ids.headerData(0, Qt::Horizontal).toString(), QString("ID : 00000005"));
        QCOMPARE(ids.headerData(1, Qt::Horizontal).toString(), QString());
        QCOMPARE(columnTexts(ids, 0), (QStringList{"2021-02-01 10:00", "2021-03-01 10:00"}));

        // A recording stopped: the new row appears at the top through an insert.
        QSignalSpy inserted(&all, &QAbstractItemModel::rowsInserted);
        QVERIFY(catalogue.addRecordingRow("/r/0000000520210401100000.wmv", ""));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(all.index(0, 1).data().toString(), QString("2021-04-01 10:00"));
        QCOMPARE(all.index(0, 2).data().toString(), QString("0"));

        QSignalSpy removed(&refs, &QAbstractItemModel::rowsRemoved);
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
        QCOMPARE(all.index(0, 3).data().toString(), QString("眼振あり"));
    }

    void headingClicksSortTheAllListDescendingFirst() {
        Catalogue catalogue(path_);
        catalogue.loadCatalogue();
        CatalogueListModel all(catalogue.allList());
        QAbstractItemModelTester tester(&all,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTreeView view;
        view.setModel(&all);
        sortOnHeadingClick(view, catalogue);
        view.resize(1500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        clickHeading(view, 2);
        QCOMPARE(columnTexts(all, 2), (QStringList{"1m00s", " 07s", " 05s"}));
        clickHeading(view, 2);
        QCOMPARE(columnTexts(all, 2), (QStringList{" 05s", " 07s", "1m00s"}));
        clickHeading(view, 1);
        QCOMPARE(columnTexts(all, 1),
                 (QStringList{"2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"}));
    }

    // The controller's port: the file in the program folder, the views' models,
    // a new recording written at once, the newest ID row selected.
    void thePortWorksOnTheProgramFoldersFile() {
        const ProgramFolder programFolder(dir_.path().toStdString());
        VideoFileLengthProbe lengthProbe;
        QTreeView allView, idView, referenceView;
        CatalogueViews port(programFolder, lengthProbe, &allView, &idView, &referenceView);
        QCOMPARE(port.load(), 3);
        QCOMPARE(port.rowCount(), 3);
        QCOMPARE(allView.model()->rowCount(), 3);
        QCOMPARE(referenceView.model()->rowCount(), 1);
        QCOMPARE(idView.model()->headerData(0, Qt::Horizontal).toString(), QString("ID"));

        const std::string video = dir_.filePath("0000000520210401100000.wmv").toStdString();
        port.addRecordingRow(video, "");
        port.fillIdList(5);
        QCOMPARE(port.rowCount(), 4);
        QCOMPARE(idView.model()->rowCount(), 3);
        std::ifstream in(path_, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        QVERIFY(text.ends_with("00000005<tvx>2021-04-01 10:00<tvx>0<tvx><tvx>" + video + "\r\n"));

        QSignalSpy selected(idView.selectionModel(), &QItemSelectionModel::currentRowChanged);
        port.selectLastIdRow();
        QCOMPARE(selected.count(), 1);
        QCOMPARE(idView.currentIndex().row(), 2);
        QVERIFY(idView.selectionModel()->isRowSelected(2, QModelIndex()));
        QCOMPARE(idView.model()->index(2, 1).data().toString(), QString::fromStdString(video));

        // No such file: the length becomes the unknown-length text, not NaN.
        port.fillLengths();
        QCOMPARE(allView.model()->index(0, 2).data().toString(), QString(" --s"));
        QVERIFY(port.save());
    }

  private:
    QTemporaryDir dir_;
    std::string path_;
};

QTEST_MAIN(CatalogueModelsTest)
#include "catalogue_models_test.moc"
