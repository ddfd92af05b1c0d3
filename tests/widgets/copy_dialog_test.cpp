// The copy dialog with real copies: a trim waits for OK, an ID rewrite starts
// at once, OK while copying does nothing, Cancel leaves no file behind.
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "../unit/numbered_video.h"
#include "app/dialogs/ctrim.h"
#include "video/overlay.h"
#include "video/wmv_writer.h"

using namespace tarvix;

namespace {

// QVERIFY and QCOMPARE return from the function they stand in, so this helper has to be void, and
// a failure here marks the test failed but leaves only the helper.
void writeRecording(const std::string& path, int frames) {
    WmvWriter writer;
    QVERIFY(writer.open(path, {320, 240}));
    for (int i = 0; i < frames; ++i) writer.write(numbered_video::frame(i, {320, 240}));
    QCOMPARE(writer.close(), WmvEnding::Complete);
}

}  // namespace

class CopyDialogTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    // The two names differ in their leading eight digits, 00000042 against 00000077, and the
    // second fits the 77 given to idBoxText in the rewrite tests.
    std::string source() const {
        return (dir_.path() + "/0000004220210301090503.wmv").toStdString();
    }
    std::string destination() const {
        return (dir_.path() + "/0000007720210301090503.wmv").toStdString();
    }

  private slots:
    void init() {
        // Qt Test calls init before each test. A leftover copy would break the checks that no
        // destination exists, while the 240-frame source is written once and reused.
        std::filesystem::remove(destination());
        if (!std::filesystem::exists(source())) writeRecording(source(), 240);
    }

    void trimWaitsForOkAndCountsToItsTotal() {
        // 30 frames are asked for out of 240, so the counter has to end at 0030/0030 and not at
        // the source's length.
        CopyRequest request{{source(), destination(), 30, 30, std::nullopt}, true, 30};
        RecordingRewriter rewriter;
        CTrim dialog(nullptr, request, rewriter);
        dialog.show();
        auto* keep = dialog.findChild<QCheckBox*>("keepOriginal");
        QVERIFY(keep && keep->isVisible());
        QCOMPARE(keep->text(), QString::fromUtf8("元のファイルを残す時はチェック"));
        // The wait runs the event loop, so a copy started by a timer would show up before the two
        // checks below.
        QTest::qWait(150);
        QVERIFY(!dialog.running());  // nothing before OK
        QVERIFY(!std::filesystem::exists(destination()));
        keep->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        QVERIFY(dialog.running());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.outcome().end, RewriteEnd::Complete);
        QVERIFY(dialog.outcome().keepSource);
        QCOMPARE(dialog.statusText(), QString("frames : 0030/0030"));
    }

    void idRewriteStartsAtOnceAndIgnoresOk() {
        CopyRequest request{{source(), destination(), 0, std::nullopt, idBoxText(77)}, false, 0};
        RecordingRewriter rewriter;
        CTrim dialog(nullptr, request, rewriter);
        dialog.show();
        QVERIFY(!dialog.findChild<QCheckBox*>("keepOriginal")->isVisible());
        QVERIFY(dialog.running());
        // Calling accept() directly reaches the dialog whatever state the OK button is in.
        dialog.accept();  // OK while copying
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
        QCOMPARE(dialog.outcome().end, RewriteEnd::Complete);
        QCOMPARE(dialog.statusText(), QString("frames : 0240/0240"));
    }

    void cancelStopsAndLeavesNoFile() {
        CopyRequest request{{source(), destination(), 0, std::nullopt, idBoxText(77)}, false, 0};
        RecordingRewriter rewriter;
        CTrim dialog(nullptr, request, rewriter);
        dialog.show();
        QTest::qWait(120);
        dialog.reject();
        // Nothing is waited for after reject(), so the outcome, the hidden dialog and the missing
        // file must all be settled when it returns.
        QCOMPARE(dialog.outcome().end, RewriteEnd::Cancelled);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!std::filesystem::exists(destination()));
        QVERIFY(std::filesystem::exists(source()));
    }
};

QTEST_MAIN(CopyDialogTest)
#include "copy_dialog_test.moc"
