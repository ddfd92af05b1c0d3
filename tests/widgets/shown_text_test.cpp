// What the examiner reads of the core's messages in Japanese: the texts
// this program adds are translated where they stand in a message, paths and
// numbers kept; the reference system's own texts stay exactly as they are.
#include <QTranslator>
#include <QtTest>

#include "app/core/app_texts.h"
#include "app/core/edit_texts.h"
#include "app/core/recording_messages.h"
#include "app/dialogs/shown_text.h"

using namespace tarvix;

class ShownTextTest : public QObject {
    Q_OBJECT
  private slots:
    void addedTextsAreTranslatedAndTheReferenceSystemsKept() {
        const std::string noRoom = std::string(kNoRoomText) + "/media/disk/gazou";
        const std::string copyFailed =
            std::string(kCopyFailedText) + "No space left on device" + kCopyFailedTail;
        // Without a translation (an English system) nothing changes.
        QCOMPARE(shownText(noRoom), QString::fromStdString(noRoom));

        QTranslator japanese;
        QVERIFY(japanese.load(TARVIX_TRANSLATIONS));
        QCoreApplication::installTranslator(&japanese);
        const QString room = shownText(noRoom);
        QVERIFY2(room.startsWith("保存フォルダーの空き容量") && room.endsWith("/media/disk/gazou"),
                 qPrintable(room));
        const QString copy = shownText(copyFailed);
        QVERIFY2(copy.startsWith("新しいファイルを作れませんでした (No space left on device)"),
                 qPrintable(copy));
        QVERIFY(!copy.contains("The original"));
        QVERIFY(shownText(emptyRecordingMessage(RecordingProblem::CameraNotOpen))
                    .startsWith("何も録画されませんでした。\nカメラが開きませんでした。"));
        // The reference system's texts, English or Japanese, as they are.
        for (const char* own : {kEraseSelectedQuestion, kSameLengthText, kNothingSelectedText,
                                kListSaveFailedText, kNowRunningText}) {
            QCOMPARE(shownText(own), QString::fromUtf8(own));
        }
        QCoreApplication::removeTranslator(&japanese);
    }
};

QTEST_MAIN(ShownTextTest)
#include "shown_text_test.moc"
