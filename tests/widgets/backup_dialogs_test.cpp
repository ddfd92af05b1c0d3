/*
 * Drives the date keypad, the copy progress dialog and the rebuild dialog with synthetic clicks
 * and keys, finding their widgets by object name. The keypad gets a fixed clock, while the other
 * two run real workers over small files in a temporary folder. Those workers finish in their own
 * time, so the first result is polled with QTRY_COMPARE before the remaining labels and files are
 * compared. The time zone is set before the first test because the expected keypad dates are
 * calendar dates.
 */
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>
#include <fstream>

#include "app/dialogs/cdayretr.h"
#include "app/dialogs/cmake_db.h"
#include "app/dialogs/digit_strip.h"
#include "app/dialogs/trans.h"
#include "catalogue/catalogue_file.h"

using namespace tarvix;

namespace {

// 2020-12-05 12:00 UTC.
constexpr std::time_t kFifthOfDecember = 1607169600;

// A name with no matching button fails the check and leaves this helper, not the test that called
// it; the caller goes on with its next line.
void click(QWidget& dialog, const char* name) {
    auto* b = dialog.findChild<QAbstractButton*>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The eight large cells the date entry shows, each as the strip cell it
// copies ('0'..'9' a digit, '?' the placeholder), compared with what is on
// screen: the cells are ANDed onto white, so a shown cell equals its glyph.
void compareEntryCells(QWidget& keypad, const char* expected) {
    auto* entry = keypad.findChild<QWidget*>("entry");
    QVERIFY(entry);
    const QImage shown = entry->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int k = 0; k < 8; ++k) {
        const char c = expected[k];
        const QRect cell = c == '?' ? kPlaceholderCell : largeDigitCell(c);
        const QImage glyph =
            digitStrip().copy(cell.x(), cell.y(), 33, 45).convertToFormat(QImage::Format_RGB32);
        // Cells are 33 wide at a pitch of 35 from x = 20: cell 0 covers 20 to 52, cell 4 begins at
        // 20 + 35 * 4 = 160. Both images were converted to RGB32, so a difference here is one of
        // pixels, not of formats.
        QVERIFY2(shown.copy(20 + 35 * k, 10, 33, 45) == glyph,
                 qPrintable(QString("cell %1 of %2").arg(k).arg(expected)));
    }
}

// Gives the same length for whatever path it is asked about and opens nothing, so the rebuild test
// can use a file holding one letter as its video.
class NoLength : public LengthProbe {
  public:
    VideoLength probe(const std::string&) override { return {60, 30}; }
};

// Hands back default results without touching a file; the rebuilt row ends up with an empty memo.
class NoTags : public MemoTags {
  public:
    MemoTagResult readMemo(const std::filesystem::path&) override { return {}; }
    MemoTagResult writeMemo(const std::filesystem::path&, const std::string&) override {
        return {};
    }
};

}  // namespace

// The class is defined in a .cpp file, so Q_OBJECT needs the moc output included at the end of the
// file.
class BackupDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The fixed clock is noon UTC; in a zone 13 hours ahead it would be 01:00 on the 6th, and
        // the expected dates would be a day off.
        qputenv("TZ", "UTC");
        ::tzset();
    }

    void theDateKeypadStartsAtTodayAndTakesTheIdRules() {
        CDayretr keypad(nullptr, [] { return kFifthOfDecember; });
        keypad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&keypad));
        QCOMPARE(keypad.datePrefix(), 20201205);

        QTest::keyClick(&keypad, Qt::Key_Delete);  // AC
        for (const char* key : {"key_2", "key_0", "key_2", "key_0"}) click(keypad, key);
        QCOMPARE(keypad.datePrefix(), 2020);
        compareEntryCells(keypad, "2020????");        // the open month and day as placeholders
        // C takes off the last digit, leaving 202; K then appends a 2, which makes 2022.
        QTest::keyClick(&keypad, Qt::Key_Backspace);  // C
        QTest::keyClick(&keypad, 'K');                // J K L are 1 2 3
        QCOMPARE(keypad.datePrefix(), 2022);

        // A recent date picked from the list; the list crosses into November.
        QWidget* fourth = keypad.findChild<QWidget*>("date_4");
        QWidget* last = keypad.findChild<QWidget*>("date_9");
        QVERIFY(fourth && last);
        // The list counts back from today: date_4 is the 5th less 4 days, 1 December; date_9 is
        // less 9 days, 26 November.
        QTest::mouseClick(fourth, Qt::LeftButton);
        QCOMPARE(keypad.datePrefix(), 20201201);
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(keypad.datePrefix(), 20201126);

        // AC, and the dialog back in front after another window: today again.
        click(keypad, "key_AC");
        keypad.repaint();
        QCOMPARE(keypad.datePrefix(), 0);
        // An empty entry reads as 0 and is drawn as a single 0 followed by seven placeholders.
        compareEntryCells(keypad, "0???????");
        QEvent activation(QEvent::ActivationChange);
        keypad.activateWindow();
        // Sent by hand as well, so the reset does not depend on the window system delivering an
        // activation; the polling below allows for a late one.
        QApplication::sendEvent(&keypad, &activation);
        QTRY_COMPARE(keypad.datePrefix(), 20201205);

        QTest::keyClick(&keypad, Qt::Key_Return);
        QCOMPARE(keypad.result(), int(QDialog::Accepted));
    }

    void theProgressDialogShowsCountsAndHowItEnded() {
        QTemporaryDir dir;
        const std::string source = dir.filePath("0000000120200101000000.wmv").toStdString();
        std::ofstream(source) << "video";
        struct Case {
            QString backupFolder;
            QString expectedMark;
            QString copied;
        };
        const Case cases[] = {
            {dir.filePath("usb"), "done !", "1"},
            {dir.filePath("unplugged"), "failed : 1", "0"},
        };
        // Creates the first target folder. "unplugged" is left uncreated, which is what makes the
        // second copy fail.
        QDir(dir.path()).mkdir("usb");
        for (const Case& c : cases) {
            // Declared before the dialog that is given it, so it is destroyed after the dialog. It
            // is started first too: the dialog has to show a run that may already be over.
            BackupWorker worker;
            QVERIFY(worker.start({source}, c.backupFolder.toStdString()));
            Trans progress(nullptr, "2020", worker);
            progress.show();
            auto* mark = progress.findChild<QLabel*>("mark");
            // The closing mark is waited for first, because the labels below are compared once,
            // without polling.
            QTRY_COMPARE(mark->text(), c.expectedMark);
            QCOMPARE(progress.findChild<QLabel*>("date")->text(), QString("2020????"));
            // A file that failed still counts as processed: this is 1 in both cases, and the
            // copied count tells them apart.
            QCOMPARE(progress.findChild<QLabel*>("processed")->text(), QString("1"));
            QCOMPARE(progress.findChild<QLabel*>("copied")->text(), c.copied);
            QCOMPARE(progress.findChild<QPushButton*>("button")->text(), QString("OK"));
        }
    }

    void theRebuildDialogWritesOnlyWhenOkConfirmsAFinishedScan() {
        QTemporaryDir dir;
        const std::string folder = dir.filePath("gazou").toStdString();
        QDir(dir.path()).mkdir("gazou");
        std::ofstream(folder + "/0000000120200101000000.wmv") << "v";
        const std::string file = dir.filePath("Tarvix2list.txt").toStdString();
        const std::string old = "00000009<tvx>2019-01-01 00:00<tvx> 01s<tvx>old<tvx>/x.wmv\r\n";
        NoLength lengths;
        NoTags tags;
        for (const bool confirm : {false, true}) {
            // Both passes start from the same old row. The temporary stream closes at the end of
            // the statement, so the bytes are in the file before the worker and the dialog exist.
            std::ofstream(file, std::ios::binary) << old;
            CatalogueRebuildWorker worker(lengths, tags);
            CMakeDB dialog(nullptr, "message", worker, folder, file);
            dialog.show();
            // The first press of ok starts the scan; a second one, after the scan has finished,
            // confirms the write.
            click(dialog, "ok");
            auto* progress = dialog.findChild<QLabel*>("progress");
            QTRY_COMPARE(progress->text(), QString("done : 0001"));
            QCOMPARE(readAll(file), old);  // a finished scan alone writes nothing
            click(dialog, confirm ? "ok" : "cancel");
            QCOMPARE(dialog.rebuilt(), confirm);
            const auto rows = readCatalogueFile(file)->rows;
            QCOMPARE(rows.size(), std::size_t{1});
            // The old and the rebuilt catalogue both hold one row, so the count cannot tell them
            // apart. The memo does: "old" before, empty after.
            QCOMPARE(rows[0].memo, confirm ? std::string() : std::string("old"));
        }
    }
};

QTEST_MAIN(BackupDialogsTest)
#include "backup_dialogs_test.moc"
