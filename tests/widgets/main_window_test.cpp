/*
 * Builds one real main window in a temporary folder and checks its layout, the controls shown in
 * its modes, its menu and the pixels it paints. Glyph tests grab a widget and compare it pixel by
 * pixel with the digit strip the glyphs come from. Picture tests put content into the frame slot,
 * from a worker thread or directly, and wait for the window's event loop to show it. The window
 * lives from initTestCase to cleanupTestCase, so mode, size and settings carry over from one test
 * to the next in order of declaration.
 */
#include <QtTest>

#include <QHeaderView>
#include <QMenu>
#include <thread>

#include "app/dialogs/digit_strip.h"
#include "app/ui/qt_rect.h"
#include "app/ui/tarvix2_dlg.h"
#include "util/geometry.h"

using namespace tarvix;

namespace {

// True when `region` of `drawn` shows exactly the pixels of `cell` of the strip.
bool sameAsStrip(const QImage& drawn, const QRect& region, const QRect& cell) {
    // Both images are brought to one format so that equal colours have equal pixel values,
    // whatever format the strip or the grab came in.
    const QImage strip = digitStrip().convertToFormat(QImage::Format_RGB32);
    const QImage shown = drawn.convertToFormat(QImage::Format_RGB32);
    // The size comes from `region` alone; of `cell` just the top left corner counts. A region
    // narrower than the glyph therefore compares its left columns, which the tests use where
    // neighbouring cells overlap.
    for (int y = 0; y < region.height(); ++y) {
        for (int x = 0; x < region.width(); ++x) {
            if (shown.pixel(region.x() + x, region.y() + y) !=
                strip.pixel(cell.x() + x, cell.y() + y)) {
                return false;
            }
        }
    }
    return true;
}

// Dark means a grey value below 100, so light backgrounds do not count. The region is not clipped
// and must lie inside the image.
bool hasDark(const QImage& image, const QRect& region) {
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) return true;
        }
    }
    return false;
}

// Renders the widget anew on every call, so QTRY_COMPARE can repeat it until the expected colour
// appears.
QColor pixelOf(QWidget* w, int x, int y) {
    return w->grab().toImage().pixelColor(x, y);
}

// Puts a small blue frame into `slot` from a thread of its own, as a video
// worker does, and lets that thread end.
void putBlueFrameFromAWorker(FrameSlot& slot, bool manualGrid) {
    // Capturing the slot by reference is sound because the thread is joined before this function
    // returns.
    std::thread worker([&slot, manualGrid] {
        PictureContent content;
        content.kind = PictureContent::Kind::Frame;
        content.frame = cv::Mat(48, 64, CV_8UC3, cv::Scalar(255, 0, 0));  // BGR blue
        content.smoothScaling = false;
        content.manualGrid = manualGrid;
        slot.put(std::move(content));
    });
    // After the join the frame is in the slot, but the window's thread has not run its event loop
    // in between, so nothing has been shown yet.
    worker.join();
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Must come before the window is created: the program works in the current folder, and its
        // start-up makes "gazou" there, as checked at the end.
        QDir::setCurrent(folder_.path());
        dlg_ = new CTarvix2Dlg;
        QVERIFY(dlg_->onCreate());
        // The start-up ends in the ID entry; answer it with Cancel.
        QTimer::singleShot(0, [] {
            // onInitDialog() does not return while the ID entry is open, so the answer is queued
            // beforehand and runs inside the entry's own event loop. Without it the test would
            // hang there.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        dlg_->onInitDialog();
        QCOMPARE(dlg_->controller().state().mode, MainMode::Review);
        QVERIFY(QDir(folder_.path() + "/gazou").exists());
    }
    void cleanupTestCase() { delete dlg_; }

    // Both rows follow the same sums. The picture is centred across the window: (1920 - 800) / 2 =
    // 560 and (1000 - 528) / 2 = 236. The time pane starts 25 px above it, and the bar 3 px below
    // it: 262 + 600 + 3 = 865. Quit and the ID list keep fixed distances from the right edge, 91
    // and 209 px, and the list is 100 px shorter than the window.
    void layoutAtTwoSizes_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("picture");
        // This is the bar's widget, which reaches 10 px past the picture on the left and 2 px on
        // the right: 800 + 12 = 812. The bar rectangle in the geometry service has the picture's
        // exact width and is compared separately.
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<QRect>("timePane");
        QTest::addColumn<QRect>("record");
        QTest::addColumn<QRect>("quit");
        QTest::addColumn<QRect>("idList");
        // The worked example: picture 800 x 600 at (560, 262), bar top 865.
        QTest::newRow("1920x1040")
            << QSize(1920, 1040) << QRect(560, 262, 800, 600) << QRect(550, 865, 812, 29)
            << QRect(560, 237, 800, 30) << QRect(918, 5, 85, 85) << QRect(1829, 25, 85, 65)
            << QRect(1711, 95, 204, 940);
        // e = 435 -> 432, f = 528 -> 528; 528*480/640 = 396 <= 432.
        QTest::newRow("1000x600") << QSize(1000, 600) << QRect(236, 144, 528, 396)
                                  << QRect(226, 543, 540, 29) << QRect(236, 119, 528, 30)
                                  << QRect(458, 5, 85, 85) << QRect(909, 25, 85, 65)
                                  << QRect(791, 95, 204, 500);
    }
    void layoutAtTwoSizes() {
        QFETCH(QSize, client);
        dlg_->showNormal();
        dlg_->resize(client);
        // The new layout may arrive after resize() has returned, so the test waits for the picture
        // to reach its place before it reads the other controls. The row's tag selects the
        // rectangle to wait for.
        QTRY_COMPARE(toQRect(dlg_->services().geometry.picture()),
                     QTest::currentDataTag() == QString("1920x1040") ? QRect(560, 262, 800, 600)
                                                                     : QRect(236, 144, 528, 396));
        QFETCH(QRect, picture);
        QFETCH(QRect, bar);
        QFETCH(QRect, timePane);
        QFETCH(QRect, record);
        QFETCH(QRect, quit);
        QFETCH(QRect, idList);
        const MainControls& c = dlg_->controls();
        QCOMPARE(toQRect(dlg_->services().geometry.picture()), picture);
        QCOMPARE(toQRect(dlg_->services().geometry.bar()),
                 QRect(picture.x(), bar.y(), picture.width(), 29));
        QCOMPARE(c.control(ControlId::Bar)->geometry(), bar);
        QCOMPARE(c.control(ControlId::TimePane)->geometry(), timePane);
        QCOMPARE(c.control(ControlId::Record)->geometry(), record);
        // Stop takes the very place of Record; the mode decides which of the two is shown.
        QCOMPARE(c.control(ControlId::Stop)->geometry(), record);
        QCOMPARE(c.control(ControlId::Quit)->geometry(), quit);
        QCOMPARE(c.control(ControlId::IdList)->geometry(), idList);
        QCOMPARE(c.control(ControlId::Menu)->geometry(), QRect(6, 5, 85, 85));
        // The picture widget covers the whole client area and not just the picture, so pixel
        // positions in a grab of it are window coordinates.
        QCOMPARE(c.picture->geometry(), QRect(QPoint(0, 0), client));
    }

    void modesShowTheirControls() {
        const MainControls& c = dlg_->controls();
        // Review after the cancelled ID entry.
        QVERIFY(c.control(ControlId::Record)->isVisibleTo(dlg_));
        QVERIFY(c.control(ControlId::Bar)->isVisibleTo(dlg_));
        QVERIFY(!c.control(ControlId::Stop)->isVisibleTo(dlg_));
        QVERIFY(!c.control(ControlId::AllList)->isVisibleTo(dlg_));
        QVERIFY(!c.control(ControlId::Ok)->isVisibleTo(dlg_));
        // The ALL list button switches to the whole catalogue.
        QTest::mouseClick(c.button(ControlId::AllListButton), Qt::LeftButton);
        QCOMPARE(dlg_->controller().state().mode, MainMode::AllList);
        QVERIFY(c.control(ControlId::AllList)->isVisibleTo(dlg_));
        QVERIFY(!c.control(ControlId::ReferenceList)->isVisibleTo(dlg_));
        QVERIFY(c.control(ControlId::Save)->isVisibleTo(dlg_));
        // Escape never reaches the window's own handling (it would close it).
        QTest::keyClick(c.control(ControlId::AllList), Qt::Key_Escape);
        // A QDialog rejects itself on Escape by default. No close request and a result still at 0
        // show that the key was stopped on its way from the list.
        QVERIFY(!dlg_->closeRequested());
        QCOMPARE(dlg_->result(), 0);
        dlg_->controller().setMode(MainMode::Recording);
        QVERIFY(c.control(ControlId::Stop)->isVisibleTo(dlg_));
        QVERIFY(c.control(ControlId::TimePane)->isVisibleTo(dlg_));
        QVERIFY(!c.control(ControlId::Record)->isVisibleTo(dlg_));
        // Puts the shared window back into Review for the tests that follow.
        dlg_->controller().setMode(MainMode::Review);
    }

    void numberBoxDrawsTheStripsNumberGlyphs() {
        QWidget* box = dlg_->controls().control(ControlId::IdDisplay);
        dlg_->drawNumberBox(ControlId::IdDisplay, 12345);
        const QImage shown = box->grab().toImage();
        // Eight cells, right aligned: three blanks and then the digits. The loop stops at 8,
        // before the array's closing null character.
        const char cells[] = "   12345";
        for (int i = 0; i < 8; ++i) {
            // Neighbouring cells overlap by one column; the later one is on top.
            const int width = i == 7 ? 11 : 10;
            // Cells are 11 px wide at a pitch of 10. The next cell covers the last column of the
            // one before it, so 10 columns are compared, and all 11 just for cell 7, which spans x
            // 72 to 82.
            QVERIFY2(sameAsStrip(shown, QRect(2 + 10 * i, 1, width, 19), numberGlyphCell(cells[i])),
                     qPrintable(QString("cell %1").arg(i)));
        }
        QCOMPARE(shown.pixelColor(0, 10), QColor(Qt::black));  // frame
        QCOMPARE(shown.pixelColor(84, 10), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(40, 0), QColor(Qt::black));
        // Zero shows one digit at the right, nothing else.
        dlg_->drawNumberBox(ControlId::CountDisplay, 0);
        const QImage zero = dlg_->controls().control(ControlId::CountDisplay)->grab().toImage();
        QVERIFY(sameAsStrip(zero, QRect(72, 1, 11, 19), numberGlyphCell('0')));
        for (int i = 0; i < 7; ++i) {
            QVERIFY(sameAsStrip(zero, QRect(2 + 10 * i, 1, 10, 19), numberGlyphCell(' ')));
        }
    }

    void timePaneDrawsTheStripsTimeGlyphs() {
        dlg_->showNormal();
        dlg_->resize(1920, 1040);
        QTRY_COMPARE(dlg_->services().geometry.picture().width, 800);
        QWidget* pane = dlg_->controls().control(ControlId::TimePane);
        // At 30 frames per second, frame 4500 is second 150, or 02:30, and 7200 frames last 240
        // seconds, or 04:00.
        dlg_->drawTimeDisplay(reviewTimeDisplay(4500, 7200, 30));
        QImage shown = pane->grab().toImage();
        const std::string review = "02:30/04:00";
        for (std::size_t i = 0; i < review.size(); ++i) {
            QVERIFY2(sameAsStrip(shown, QRect(11 * int(i), 0, 11, 22), timeGlyphCell(review[i])),
                     qPrintable(QString("review cell %1").arg(i)));
        }
        // Recording: the text and the red dot (odd second) inside the pane.
        dlg_->drawTimeDisplay(recordingTimeDisplay(3000));
        shown = pane->grab().toImage();
        const std::string elapsed = "00:03";
        for (std::size_t i = 0; i < elapsed.size(); ++i) {
            QVERIFY(sameAsStrip(shown, QRect(11 * int(i), 0, 11, 22), timeGlyphCell(elapsed[i])));
        }
        // Nothing is left of the longer review text.
        QVERIFY(!hasDark(shown, QRect(55, 0, 66, 22)));
        // Takes the picture's width and top edge, 800 and 262 at this window size, and gives the
        // dot's centre in the pane's own coordinates.
        const PanePoint dot = recordDotCentre(800, 262);
        QCOMPARE(shown.pixelColor(dot.x, dot.y), QColor(255, 0, 0));
        // The argument is in milliseconds: 3000 is an odd second and shows the dot, 4000 an even
        // one, where the background has to be back.
        dlg_->drawTimeDisplay(recordingTimeDisplay(4000));
        QCOMPARE(pixelOf(pane, dot.x, dot.y), QColor(240, 240, 240));
        // The recording's label ends at the pane's right edge.
        dlg_->controller().features().review.drawFileTime("/x/gazou/0000004220210301090503.wmv");
        shown = pane->grab().toImage();
        const std::string label = "00000042 2021-03-01 09:05";
        for (std::size_t i = 0; i < label.size(); ++i) {
            // The label has 25 characters of 11 px, 275 px in all, so it starts at x = 800 - 275 =
            // 525. It is built from the file name: eight digits of ID, then date, hour and minute;
            // the seconds are left out.
            QVERIFY(sameAsStrip(shown, QRect(800 - 275 + 11 * int(i), 0, 11, 22),
                                timeGlyphCell(label[i])));
        }
    }

    void portIndicatorShowsDigitsBlankOrQuestionMarks() {
        QWidget* indicator = dlg_->controls().control(ControlId::PortIndicator);
        dlg_->drawSensorIndicator(portDisplay(5));
        QImage shown = indicator->grab().toImage();
        // Port 5 is padded to three digits, "005". As in the number box, the cells overlap by one
        // column, and the last one is compared in its full 11 px.
        QVERIFY(sameAsStrip(shown, QRect(46, 8, 10, 20), numberGlyphCell('0')));
        QVERIFY(sameAsStrip(shown, QRect(56, 8, 10, 20), numberGlyphCell('0')));
        QVERIFY(sameAsStrip(shown, QRect(66, 8, 11, 20), numberGlyphCell('5')));
        dlg_->drawSensorIndicator(portDisplay(255));
        // Port 255 shows the strip's ready-made "not found" cell, which is as wide as the area of
        // the three digits.
        QVERIFY(sameAsStrip(indicator->grab().toImage(), QRect(46, 8, 33, 20), kPortNotFoundCell));
        dlg_->drawSensorIndicator(portDisplay(0));
        shown = indicator->grab().toImage();
        // Port 0 leaves the digit area blank. One row through the middle of the digits is sampled
        // every 4 px, from 46 to 78.
        for (int x = 46; x < 79; x += 4) QCOMPARE(shown.pixelColor(x, 15), QColor(Qt::white));
        // The badge itself is there.
        QVERIFY(sameAsStrip(shown, QRect(0, 0, 40, 8), QRect(621, 0, 40, 8)));
    }

    void barIsComposedWithItsColours() {
        QWidget* bar = dlg_->controls().control(ControlId::Bar);
        // Over 800 px a value of 1000 is the full width, and the widget adds its 10 px margin. The
        // range from 100 to 200 thus runs from x = 90 to 170, with 60 outside it and 150 inside,
        // and position 500 falls at 10 + 400 = 410.
        BarValues v{100, 200, 500, 1000};
        dlg_->drawBar(*composeBar(BarForm::Normal, v, 800));
        const QImage shown = bar->grab().toImage();
        QCOMPARE(shown.pixelColor(60, 2), QColor(180, 180, 180));    // track
        QCOMPARE(shown.pixelColor(150, 2), QColor(120, 120, 120));   // range
        QCOMPARE(shown.pixelColor(113, 14), QColor(250, 250, 0));    // start handle
        QCOMPARE(shown.pixelColor(207, 14), QColor(250, 250, 0));    // end handle
        QCOMPARE(shown.pixelColor(410, 14), QColor(250, 250, 250));  // position mark
        QCOMPARE(shown.pixelColor(410, 5), QColor(Qt::black));       // its outline
        // x = 4 lies in the left margin, which keeps the window's button colour.
        QCOMPARE(shown.pixelColor(4, 14), dlg_->palette().color(QPalette::Button));
    }

    void pictureShowsWhatAWorkerPutIntoTheSlot() {
        dlg_->showNormal();
        dlg_->resize(1920, 1040);
        QTRY_COMPARE(dlg_->services().geometry.picture().width, 800);
        const QRect r = toQRect(dlg_->services().geometry.picture());
        // A worker thread puts a small blue frame with the manual grid.
        putBlueFrameFromAWorker(dlg_->frameSlot(), true);
        QWidget* picture = dlg_->controls().picture;
        // The frame is taken over by the event loop, so the test has to wait for it. Blue is (255,
        // 0, 0) in the frame's BGR order and (0, 0, 255) in a QColor.
        QTRY_COMPARE(pixelOf(picture, r.center().x() + 7, r.center().y() + 7), QColor(0, 0, 255));
        const QImage shown = picture->grab().toImage();
        QCOMPARE(shown.pixelColor(r.x() + r.width() / 3, r.y() + 5), QColor(Qt::black));  // grid
        QCOMPARE(shown.pixelColor(r.right(), r.bottom()), QColor(0, 0, 255));  // scaled to fill
        QVERIFY(shown.pixelColor(r.x() - 3, r.y() + 5) != QColor(0, 0, 255));  // nothing outside
        dlg_->fillPictureWhite();
        // There is no wait here: the fill has to be visible as soon as the call returns.
        QCOMPARE(pixelOf(picture, r.center().x(), r.center().y()), QColor(Qt::white));
    }

    void fillIsNotCoveredByAStoppedWorkersLastFrame() {
        dlg_->showNormal();
        dlg_->resize(1920, 1040);
        QTRY_COMPARE(dlg_->services().geometry.picture().width, 800);
        const QRect r = toQRect(dlg_->services().geometry.picture());
        // The worker's last frame is put, then the worker is gone; the
        // window fills the picture before its event loop takes the frame.
        putBlueFrameFromAWorker(dlg_->frameSlot(), false);
        dlg_->fillPictureWhite();
        // Delivers whatever the worker's put() left pending. A frame put before the fill must be
        // dropped at this point; otherwise it would paint over the white.
        QCoreApplication::processEvents();
        QWidget* picture = dlg_->controls().picture;
        QCOMPARE(pixelOf(picture, r.center().x(), r.center().y()), QColor(Qt::white));
    }

    void playMarkIsTheGreyTriangleLeftOfTheCentre() {
        dlg_->showNormal();
        dlg_->resize(1920, 1040);
        QTRY_COMPARE(dlg_->services().geometry.picture().width, 800);
        PictureContent marked;
        // A white fill makes the mark the one grey thing in the picture, so the samples just
        // outside its edges have a definite colour to show.
        marked.fillRgb = 0xFFFFFF;
        marked.playMark = true;
        dlg_->frameSlot().put(std::move(marked));
        QWidget* picture = dlg_->controls().picture;
        // Picture (560, 262) 800 x 600: the triangle's flat side at x 930,
        // its tip on row 562 at x 989.
        QTRY_COMPARE(pixelOf(picture, 931, 562), QColor(200, 200, 200));
        // The samples bracket the triangle: 931 and 987 are inside its flat side and tip, 929 and
        // 990 outside. The last one, (980, 535), is within its columns but above the slanted edge,
        // which tells a triangle from a rectangle.
        QCOMPARE(pixelOf(picture, 987, 561), QColor(200, 200, 200));
        QCOMPARE(pixelOf(picture, 929, 562), QColor(Qt::white));
        QCOMPARE(pixelOf(picture, 990, 561), QColor(Qt::white));
        QCOMPARE(pixelOf(picture, 980, 535), QColor(Qt::white));
    }

    // The Menu button shows the mode's menu as a real popup, with its check
    // marks, and a popup closed without a choice runs nothing.
    void menuButtonShowsTheModesMenu() {
        // Both settings are written before the click because the check marks are taken from them:
        // "1" checks the gyro entry and "4" checks Direction 4.
        dlg_->settings().setText(kKeySensorMode, "1");
        dlg_->settings().setText(kKeyDirection, "4");
        QStringList texts;
        QStringList checked;
        // The popup holds up click() until it closes, so the inspection is queued first and runs
        // while the menu is open. If no popup is found, the lists stay empty and the comparisons
        // below fail.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions()) {
                // Separators are entered as "-", so they count in the positions 5 and 10 used
                // below. Submenu entries add their check marks but not their texts.
                texts << (a->isSeparator() ? "-" : a->text());
                if (a->isChecked()) checked << a->text();
                if (a->menu()) {
                    for (QAction* inner : a->menu()->actions()) {
                        if (inner->isChecked()) checked << inner->text();
                    }
                }
            }
            menu->close();
        });
        dlg_->controls().button(ControlId::Menu)->click();
        // value() gives an empty string for a position past the end, so a menu that is too short
        // fails the comparison and does not crash the test.
        QCOMPARE(texts.value(0), QString("再生中ファイルを左参照枠へ登録"));
        QCOMPARE(texts.value(5), QString("Gyroの向き"));
        QCOMPARE(texts.value(10), QString("Help"));
        QVERIFY(checked.contains("頭位入力：Gyro(Arduino_MPU6050)"));
        QVERIFY(checked.contains("Direction 4"));
        QVERIFY(!checked.contains("Direction 1"));
    }

    void columnWidthsGoBackAsTheyCame() {
        const ColumnWidths widths{75, 180, 60, 320, 410};
        dlg_->setupListColumns(widths);
        QCOMPARE(dlg_->allListColumnWidths(), widths);
        auto* ids = dlg_->controls().list(ControlId::IdList);
        // The same call also sets up the ID list, with fixed widths: 200 for the first column and
        // 0 for the second, which is thereby out of sight.
        QCOMPARE(ids->horizontalHeader()->sectionSize(0), 200);
        QCOMPARE(ids->horizontalHeader()->sectionSize(1), 0);
        // The ID entry was cancelled at start-up with nothing typed, so the header shows ID 0,
        // padded to eight digits.
        QCOMPARE(ids->model()->headerData(0, Qt::Horizontal).toString(), QString("ID : 00000000"));
        auto* all = dlg_->controls().list(ControlId::AllList);
        QCOMPARE(all->model()->headerData(1, Qt::Horizontal).toString(), QString("撮影日時"));
        QCOMPARE(all->model()->headerData(2, Qt::Horizontal).toString(), QString("時間"));
    }

  private:
    QTemporaryDir folder_;
    // Deleted in cleanupTestCase, and so before folder_ is destroyed and removes the directory the
    // window works in.
    CTarvix2Dlg* dlg_ = nullptr;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
