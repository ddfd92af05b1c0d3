#include <QPushButton>
#include <QtTest>

#include "app/dialogs/cdayretr.h"
#include "app/dialogs/cget_id.h"
#include "app/dialogs/cget_new_id.h"
#include "app/dialogs/id_digits.h"
#include "config/config_store.h"
#include "video/camera_offset.h"

using namespace tarvix;

namespace {

// Counts the offsets the camera-control layer was given.
class RecordingCameraControl : public CameraControlLibrary {
  public:
    // Keeps a reference, so the list must outlive this object. The fixture does this by declaring
    // its list before the control that takes ownership of the library.
    explicit RecordingCameraControl(QList<int>& offsets) : offsets_(offsets) {}
    int init(int) override { return 0; }
    int setOffset(int, int offset, int) override {
        offsets_.append(offset);
        return 0;
    }
    int finish(int) override { return 0; }

  private:
    QList<int>& offsets_;
};

// The area is clipped to the image first, so a rectangle wholly outside gives 0, the same answer
// as a blank one. QRect's right() and bottom() are the last pixel inside, hence the <= in both
// loops.
int darkPixels(const QImage& image, const QRect& area) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++n;
    return n;
}

QImage snapshot(QWidget& w) {
    return w.grab().toImage();
}

// Looks the button up by object name at any depth below the dialog and gives null when there is
// none.
QAbstractButton* button(QWidget& dialog, const char* name) {
    return dialog.findChild<QAbstractButton*>(name);
}

void click(QWidget& dialog, const char* name) {
    QAbstractButton* b = button(dialog, name);
    // A failed check in a helper leaves only the helper: the failure is recorded with the button's
    // name as its message, and the null button is never clicked.
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The event is delivered synchronously, so its effect can be checked on the next line. `buttons`
// is the state after the event: LeftButton while pressing or dragging, NoButton for the release. A
// move carries no changed button of its own, as Qt expects.
void sendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w.mapToGlobal(at), changed, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// A key press as the X server delivers it: Qt's key and the keysym.
void pressNative(QWidget& w, int key, quint32 keysym, Qt::KeyboardModifiers modifiers = {}) {
    // The last three arguments are scan code, native virtual key and native modifiers. The keysym
    // has to go in the middle one, where the dialog can read it with nativeVirtualKey().
    QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, keysym, 0);
    QApplication::sendEvent(&w, &event);
}

// Cell i (0..7) of the new-ID entry display, in dialog coordinates.
QRect newIdEntryCell(int i) {
    // Cells are 33 px wide at a pitch of 35, which leaves a 2 px gap. Cell 7, the rightmost,
    // starts at x = 40 + 35 * 7 = 285.
    return QRect(20 + 20 + 35 * i, 21 + 10, 33, 45);
}

}  // namespace

class IdKeypadTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before every test function. The recording library must be in place before
    // startUp(), and the list is emptied again afterwards so that offsets sent while starting do
    // not count as moves made by a test.
    void init() {
        settings_.setText(kKeyIdHistory, std::string(configDefault(kKeyIdHistory)));
        settings_.setText(kKeyDialogOffset, "0,0");
        offsets_.clear();
        cameraOffset_.setLibrary(std::make_unique<RecordingCameraControl>(offsets_));
        cameraOffset_.startUp();
        offsets_.clear();
    }

    void newIdFormsShowTheirOwnButtons() {
        CGetNewID capture(nullptr, settings_, cameraOffset_, 0, CGetNewID::kCaptureMode);
        QCOMPARE(capture.windowTitle(), QString("Input ID"));
        QCOMPARE(capture.size(), QSize(378, 512));
        // isHidden() is asked rather than isVisible() because the dialog has not been shown:
        // isVisible() would be false for all its children, including those that will appear.
        QVERIFY(!button(capture, "startCapture")->isHidden());
        QVERIFY(button(capture, "setId")->isHidden());
        QCOMPARE(button(capture, "cancel")->text(), QString("SET ID"));
        QCOMPARE(button(capture, "startCapture")->text(), QString("Start capture"));
        QCOMPARE(button(capture, "startCapture")->geometry(), QRect(129, 380, 106, 71));
        QCOMPARE(button(capture, "cancel")->geometry(), QRect(20, 380, 106, 71));
        // Digit keys sit on a 72 px grid from (20, 92). AC is two columns right and three rows
        // down: 20 + 2 * 72 = 164 and 92 + 3 * 72 = 308.
        QCOMPARE(button(capture, "key_7")->geometry(), QRect(20, 92, 71, 71));
        QCOMPARE(button(capture, "key_AC")->geometry(), QRect(164, 308, 71, 71));

        CGetNewID setId(nullptr, settings_, cameraOffset_, 0, CGetNewID::kSetIdMode);
        QVERIFY(button(setId, "startCapture")->isHidden());
        QVERIFY(!button(setId, "setId")->isHidden());
        QCOMPARE(button(setId, "cancel")->text(), QString("Cancel"));
    }

    void buttonsAndKeysEnterTheId() {
        CGetNewID dialog(nullptr, settings_, cameraOffset_, 0, CGetNewID::kCaptureMode);
        dialog.show();
        // Nine clicks for an entry of eight digits: the ninth is ignored and does not push out the
        // first, so 12345678 remains.
        for (const char* k :
             {"key_1", "key_2", "key_3", "key_4", "key_5", "key_6", "key_7", "key_8", "key_9"})
            click(dialog, k);
        QCOMPARE(dialog.idValue(), 12345678);
        QTest::keyClick(&dialog, Qt::Key_Backspace);
        QCOMPARE(dialog.idValue(), 1234567);
        QTest::keyClick(&dialog, Qt::Key_0);
        QCOMPARE(dialog.idValue(), 12345670);
        QTest::keyClick(&dialog, Qt::Key_Delete);
        QCOMPARE(dialog.idValue(), 0);
        // Letters under the right hand double as a number pad: J, K and L type 1, 2 and 3, and O
        // types 6. With the 4 from the number pad the entry becomes 12346; C then drops the 6 and
        // 0 is appended, giving 12340.
        QTest::keyClick(&dialog, Qt::Key_J);
        QTest::keyClick(&dialog, Qt::Key_K);
        QTest::keyClick(&dialog, Qt::Key_L);
        QTest::keyClick(&dialog, Qt::Key_4, Qt::KeypadModifier);
        QTest::keyClick(&dialog, Qt::Key_O);
        QCOMPARE(dialog.idValue(), 12346);
        click(dialog, "key_C");
        click(dialog, "key_0");
        QCOMPARE(dialog.idValue(), 12340);
        QVERIFY(dialog.isVisible());  // none of these closes the keypad
    }

    void entryDisplayLeavesZeroBlankAndDrawsDigitsFromTheRight() {
        CGetNewID dialog(nullptr, settings_, cameraOffset_, 0, CGetNewID::kCaptureMode);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_0);
        QImage image = snapshot(dialog);
        // Zero paints no digit at all, so no dark pixel may appear anywhere in the display. The
        // white pixel checked next shows that the display itself was painted.
        QCOMPARE(darkPixels(image, QRect(20, 21, 315, 66)), 0);
        QCOMPARE(image.pixel(25, 25), qRgb(255, 255, 255));  // the white fill
        QTest::keyClick(&dialog, Qt::Key_5);
        image = snapshot(dialog);
        for (int i = 0; i < 7; ++i) QCOMPARE(darkPixels(image, newIdEntryCell(i)), 0);
        QVERIFY(darkPixels(image, newIdEntryCell(7)) > 20);
    }

    void clearKeyDropsTheLastDigitOnEveryKeypad() {
        // Qt names the keyboard's Clear key Key_Delete; only its keysym
        // (0xFF0B) tells it from Delete, which clears the whole entry.
        struct Case {
            const char* what;
            int key;
            quint32 keysym;
            Qt::KeyboardModifiers modifiers;
            int expected;  // after typing 1 2 3 4 5
        };
        // A key that drops one digit turns 12345 into 1234; a key that clears the entry leaves 0.
        // The Clear and Delete rows share Key_Delete without modifiers and differ just in the
        // keysym.
        const Case cases[] = {
            {"Clear", Qt::Key_Delete, 0xFF0B, {}, 1234},
            {"number pad 5 without Num Lock", Qt::Key_Clear, 0xFF9D, Qt::KeypadModifier, 1234},
            {"Backspace", Qt::Key_Backspace, 0xFF08, {}, 1234},
            {"Delete", Qt::Key_Delete, 0xFFFF, {}, 0},
            {"number pad Delete", Qt::Key_Delete, 0xFF9F, Qt::KeypadModifier, 0},
        };
        for (const Case& c : cases) {
            // New keypads are built for every case, so nothing typed in one case reaches the next.
            CGetNewID newId(nullptr, settings_, cameraOffset_, 0, CGetNewID::kSetIdMode);
            CGetID changeId(nullptr, 777);
            CDayretr date(nullptr);
            // The casts give the list a single element type, without which the loop's initializer
            // list could not be deduced.
            for (QDialog* keypad : {static_cast<QDialog*>(&newId), static_cast<QDialog*>(&changeId),
                                    static_cast<QDialog*>(&date)}) {
                keypad->show();
                QVERIFY(QTest::qWaitForWindowExposed(keypad));
                // A key sent by keyClick carries no keysym, so this Key_Delete counts as Delete
                // and empties the entry, whatever the keypad opened with.
                QTest::keyClick(keypad, Qt::Key_Delete);  // AC: the date keypad opens on today
                QTest::keyClicks(keypad, "12345");
                pressNative(*keypad, c.key, c.keysym, c.modifiers);
                // The keypads are handled as QDialog in the loop, so the value has to be read
                // through the concrete object that the pointer matches.
                const int value = keypad == &newId      ? newId.idValue()
                                  : keypad == &changeId ? changeId.idValue()
                                                        : date.datePrefix();
                QVERIFY2(
                    value == c.expected,
                    qPrintable(
                        QString("%1 on %2 gave %3").arg(c.what, keypad->windowTitle()).arg(value)));
                QVERIFY(keypad->isVisible());
                keypad->close();
            }
        }
    }

    void historyArrowsAndClicks() {
        CGetNewID dialog(nullptr, settings_, cameraOffset_, 0, CGetNewID::kCaptureMode);
        dialog.show();
        // The first Down selects the first history entry and the third reaches 333. Two Ups lead
        // back to 111, and a further Up stays there instead of wrapping round or clearing the
        // entry.
        for (int i = 0; i < 3; ++i) QTest::keyClick(&dialog, Qt::Key_Down);
        QCOMPARE(dialog.idValue(), 333);
        QTest::keyClick(&dialog, Qt::Key_Up);
        QTest::keyClick(&dialog, Qt::Key_Up);
        QCOMPARE(dialog.idValue(), 111);
        QTest::keyClick(&dialog, Qt::Key_Up);
        QCOMPARE(dialog.idValue(), 111);
        QTest::mouseClick(dialog.findChild<IdDigitsView*>("history4"), Qt::LeftButton);
        QCOMPARE(dialog.idValue(), 444);
        // Each history display shows its ID in small digits.
        const QImage image = snapshot(dialog);
        // History rows are 36 px apart, so the tenth is at y = 92 + 36 * 9 = 416. A row holds
        // eight 12 px cells after a 2 px margin; a three-digit ID leaves the first five, 60 px,
        // blank.
        QVERIFY(darkPixels(image, QRect(236, 92, 98, 33)) > 10);
        QVERIFY(darkPixels(image, QRect(236, 92 + 36 * 9, 98, 33)) > 10);
        QCOMPARE(darkPixels(image, QRect(236 + 2, 92, 12 * 5, 33)), 0);  // leading blanks
    }

    void placementIsRememberedOnConfirmOnly() {
        QWidget mainWindow;
        mainWindow.resize(1000, 800);
        {
            CGetNewID first(&mainWindow, settings_, cameraOffset_, 0, CGetNewID::kCaptureMode);
            first.show();
            // A stored "0,0" means that no place is remembered: the keypad takes its default place
            // for this window size and not the corner.
            QCOMPARE(first.pos(), QPoint(363, 145));
            first.move(200, 150);
            // Return accepts the dialog, which is what writes the new position to the settings.
            // Escape below rejects it, so the move to (300, 300) is lost.
            QTest::keyClick(&first, Qt::Key_Return);
            QCOMPARE(first.result(), int(QDialog::Accepted));
        }
        QCOMPARE(configText(settings_, kKeyDialogOffset), std::string("200,150"));
        {
            CGetNewID second(&mainWindow, settings_, cameraOffset_, 0, CGetNewID::kSetIdMode);
            second.show();
            QCOMPARE(second.pos(), QPoint(200, 150));
            second.move(300, 300);
            QTest::keyClick(&second, Qt::Key_Escape);
            QCOMPARE(second.result(), int(QDialog::Rejected));
        }
        QCOMPARE(configText(settings_, kKeyDialogOffset), std::string("200,150"));
    }

    void buttonsCloseWithTheirResultsAndTheTypedId() {
        CGetNewID capture(nullptr, settings_, cameraOffset_, 0, CGetNewID::kCaptureMode);
        capture.show();
        QTest::keyClick(&capture, Qt::Key_7);
        // In this form the button gives Rejected although the typed ID is meant to be used. The
        // result alone does not tell whether an ID was entered; idValue() stays readable after the
        // dialog has closed.
        click(capture, "cancel");  // "SET ID"
        QCOMPARE(capture.result(), int(QDialog::Rejected));
        QCOMPARE(capture.idValue(), 7);

        CGetNewID setId(nullptr, settings_, cameraOffset_, 42, CGetNewID::kSetIdMode);
        setId.show();
        click(setId, "setId");
        QCOMPARE(setId.result(), int(QDialog::Accepted));
        // Nothing was typed, so the ID given to the constructor comes back unchanged.
        QCOMPARE(setId.idValue(), 42);
    }

    void arrowsAndDragMoveTheCameraOffset() {
        CGetNewID dialog(nullptr, settings_, cameraOffset_, 0, CGetNewID::kCaptureMode);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Left);
        QTest::keyClick(&dialog, Qt::Key_Right);
        QTest::keyClick(&dialog, Qt::Key_Right);
        // The offset starts at 57. Left adds 5 and Right takes 5 away: 62, 57, 52.
        QCOMPARE(offsets_, (QList<int>{62, 57, 52}));
        offsets_.clear();

        sendMouse(dialog, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
        sendMouse(dialog, QEvent::MouseMove, {60, 50}, Qt::LeftButton);  // 10 px: not yet
        sendMouse(dialog, QEvent::MouseMove, {66, 50}, Qt::LeftButton);  // 16 px right
        sendMouse(dialog, QEvent::MouseMove, {40, 50}, Qt::LeftButton);  // 26 px left
        // The 16 px move to the right lowers the offset by one step of 10, from 52 to 42, and
        // makes x = 66 the new reference. From there x = 40 is 26 px to the left and raises it by
        // one step to 52; measured from the press at 50 it would be 10 px, too little to count.
        QCOMPARE(offsets_, (QList<int>{42, 52}));
        sendMouse(dialog, QEvent::MouseMove, {60, 95}, Qt::LeftButton);  // left the band
        // Leaving the band ended the drag, so coming back with the button still down sends
        // nothing, although x = 90 is 50 px from the last reference.
        sendMouse(dialog, QEvent::MouseMove, {90, 50}, Qt::LeftButton);
        sendMouse(dialog, QEvent::MouseButtonRelease, {90, 50}, Qt::NoButton);
        QCOMPARE(offsets_, (QList<int>{42, 52}));
        QCOMPARE(cameraOffset_.record().offset, 52);
    }

    void changeIdKeypadShowsThePresentIdAboveTheEntry() {
        CGetID dialog(nullptr, 1234);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("Input NEW ID"));
        QCOMPARE(dialog.size(), QSize(313, 521));
        QCOMPARE(button(dialog, "key_AC")->geometry(), QRect(192, 342, 85, 60));
        QCOMPARE(button(dialog, "ok")->geometry(), QRect(149, 403, 127, 60));
        QCOMPARE(button(dialog, "cancel")->text(), QString::fromUtf8("キャンセル"));
        const QRect present(20, 17, 257, 70);
        const QRect entry(20, 88, 255, 66);
        // The entry opens with the present ID in it, so both displays show digits until AC empties
        // the lower one.
        QVERIFY(darkPixels(snapshot(dialog), entry) > 40);
        click(dialog, "key_AC");
        QCOMPARE(dialog.idValue(), 0);
        const QImage image = snapshot(dialog);
        QCOMPARE(darkPixels(image, entry), 0);
        QVERIFY(darkPixels(image, present) > 40);  // still 1234
        QCOMPARE(dialog.presentId(), 1234);

        QTest::keyClick(&dialog, Qt::Key_Left);  // arrows do nothing here
        QTest::keyClick(&dialog, Qt::Key_Down);
        QVERIFY(offsets_.isEmpty());
        QCOMPARE(dialog.idValue(), 0);
        // U types 4 here, in the same letter block as J, K and L.
        QTest::keyClick(&dialog, Qt::Key_U);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.idValue(), 4);
    }

  private:
    // Declared first so that it is destroyed last: cameraOffset_ owns a library object that refers
    // to this list.
    QList<int> offsets_;
    ConfigStore settings_;
    CameraOffsetControl cameraOffset_;
};

// The test class is defined in this source file, so its generated meta-object code has to be
// included below it; the test functions are found through that code.
QTEST_MAIN(IdKeypadTest)
#include "id_keypad_test.moc"
