// The eye-movement window over real recordings of the demo eye: it analyses
// the recording Review shows, prints its figures, follows the playback with
// its cursor, seeks on a click, follows another recording, and exports.
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <fstream>

#include "../helpers/eye_recording.h"
#include "app/ui/eye_movement_window.h"
#include "degree_scenes.h"
#include "eye/clinical_reading.h"

using namespace tarvix;

// Records synthetic eyes with known motion once, then checks that the window reads that motion
// back from the files. The tests stand in for Review through a local optional handed over by the
// reviewPosition port: changing or resetting it is how a test switches recording or leaves Review,
// and the window has to notice by itself. Analysis runs in the background, so results are awaited
// with the QTRY macros, while effects expected within a call are checked directly. The tests share
// one temporary folder holding recordings, caches and configuration, so what one window stores is
// there for later ones, and the order of the slots matters.
class EyeMovementWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this once before the test slots, and a failed check here keeps them from
    // running. The recordings are therefore known to be written when a test opens one.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The window keeps its place in the user's configuration: this
        // test's own.
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
        rightBeating_ = dir_.filePath("right.wmv").toStdString();
        leftBeating_ = dir_.filePath("left.wmv").toStdString();
        democam::EyeMotion right;
        right.slowPhaseVelocity = 40;
        QVERIFY(testing::recordSyntheticEye(rightBeating_, right, 4).written);
        // The left-beating eye is a copy with only the beat direction turned, so a difference
        // between the two analyses comes from direction alone.
        democam::EyeMotion left = right;
        left.beat = democam::BeatDirection::Left;
        QVERIFY(testing::recordSyntheticEye(leftBeating_, left, 4).written);
        pendular_ = dir_.filePath("pendular.wmv").toStdString();
        democam::EyeMotion pendular;
        pendular.waveform = democam::Waveform::Pendular;  // 8 px peak at 3 per s
        QVERIFY(testing::recordSyntheticEye(pendular_, pendular, 6).written);
        long_ = dir_.filePath("long.wmv").toStdString();
        // Forty seconds, or 1200 frames, keep an analysis busy long enough to be interrupted while
        // it is still running.
        QVERIFY(testing::recordSyntheticEye(long_, right, 40).written);
    }

    void analysesFollowsSeeksAndExports() {
        // The last two numbers are the review range with its end included: 60 to 89 is 30 frames.
        // The optional is declared before the window because the port reads it by reference, so it
        // has to outlive the window.
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{rightBeating_, 30, 120, 60, 89};
        std::vector<int> seeks;
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        ports.seek = [&](int frame) { seeks.push_back(frame); };
        EyeMovementWindow window(nullptr, ports, dir_.filePath("cache").toStdString(), nullLog());
        window.showForReview();
        QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 20000);
        // The demo eye beats to the picture's right: the patient's left,
        // with the camera facing the eye.
        QVERIFY2(window.wholeSummaryText().contains("Whole recording, 4.0 s: Left-beating"),
                 qPrintable(window.wholeSummaryText()));
        // The slow phase runs against the beat. The eye beats to the picture's right, so its 40
        // px/s drift goes left and is negative in picture coordinates: -40 + 40 is near 0.
        QVERIFY(std::abs(window.wholeFigures().pixels.slowPhaseHorizontal + 40) < 1);
        // In the table: + towards the patient's right, in degrees per second.
        QVERIFY(window.wholeSummaryText().contains("SPV (deg/s)"));
        const ClinicalReading read = readStretch(window.wholeFigures());
        // The sign turns between pixels and the clinical reading: a drift to the picture's left is
        // one to the patient's right when the camera faces the eye, which counts as positive.
        QVERIFY(*read.rows[0].slowPhaseVelocity > 0);
        QCOMPARE(read.rows[0].beat, AxisBeat::Left);
        QCOMPARE(window.traceView().caption(), QString("Left-beating"));
        QTRY_VERIFY(window.rangeSummaryText().contains("frames 60-89"));
        QVERIFY(window.rangeSummaryText().contains("1.0 s"));
        // The figures use a half-open range, so the inclusive 60-89 of Review becomes 60 to 90.
        // The difference, 30 frames at 30 per second, is the 1.0 s shown in the text.
        QCOMPARE(window.rangeFigures().pixels.fromFrame, 60);
        QCOMPARE(window.rangeFigures().pixels.toFrame, 90);
        // EYE_WINDOW_PNG=FILE keeps a picture of the window, to look at.
        if (const QString keep = qEnvironmentVariable("EYE_WINDOW_PNG"); !keep.isEmpty()) {
            window.resize(1100, 760);
            QTest::qWait(50);
            window.grab().save(keep);
        }

        EyeTraceView& view = window.traceView();
        // The x position comes from the view's own mapping, so the click stays on frame 100
        // whatever the plot's width or margins. Comparing the whole list also shows that one click
        // asks for exactly one seek.
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          QPoint(int(view.xOfFrame(100)), view.height() / 2));
        QCOMPARE(seeks, std::vector<int>{100});
        // Positions outside the plot are clamped to the ends of the axis, here 0 and 119 for 120
        // frames, so a seek cannot leave the recording.
        QCOMPARE(view.frameAtX(-50), 0);
        QCOMPARE(view.frameAtX(100000), 119);
        // The review range alone on the time axis: frames 60-89 fill it.
        window.findChild<QCheckBox*>("rangeOnly")->setChecked(true);
        QCOMPARE(view.frameAtX(-50), 60);
        QCOMPARE(view.frameAtX(100000), 89);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(int(view.xOfFrame(75)), 40));
        // The list still holds the first click, so the second one adds 75 and nothing else:
        // ticking the box did not seek by itself.
        QCOMPARE(seeks, (std::vector<int>{100, 75}));
        window.findChild<QCheckBox*>("rangeOnly")->setChecked(false);
        QCOMPARE(view.frameAtX(100000), 119);

        const QString csv = dir_.filePath("trace.csv");
        QVERIFY(window.exportCsv(csv));
        std::ifstream in(csv.toStdString());
        std::string line;
        int lines = 0;
        while (std::getline(in, line)) ++lines;
        // One line for each of the 120 frames and one more.
        QCOMPARE(lines, 121);
        // An export that cannot open its file has to report failure; the folder is not created on
        // the way.
        QVERIFY(!window.exportCsv(dir_.filePath("no/such/folder/trace.csv")));
        const QString png = dir_.filePath("trace.png");
        QVERIFY(window.savePng(png));
        QImage image(png);
        QVERIFY(image.width() >= view.width() && image.height() >= view.height());

        // Review shows another recording: that one is analysed in turn.
        review->path = leftBeating_;
        QTRY_VERIFY_WITH_TIMEOUT(window.wholeSummaryText().contains("Right-beating"), 20000);
        QCOMPARE(window.windowTitle(), QString("Eye movement - left.wmv"));
        // Outside Review the window keeps what it shows.
        review.reset();
        // The wait gives the window time to see that Review is gone. Without it the check would
        // pass before the window had reacted at all.
        QTest::qWait(250);
        QVERIFY(window.wholeSummaryText().contains("Right-beating"));
    }

    // A pendular nystagmus has no beats: the window names it, with its
    // frequency and amplitude, in the figures and over the plot.
    void aPendularEyeIsShownAsPendular() {
        // Six seconds at 30 frames per second make 180 frames, and the range covers them all, 0 to
        // 179.
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{pendular_, 0, 180, 0, 179};
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        EyeMovementWindow window(nullptr, ports, dir_.filePath("cache").toStdString(), nullLog());
        window.showForReview();
        QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 20000);
        const QString whole = window.wholeSummaryText();
        const auto match = QRegularExpression("Pendular nystagmus, ([0-9.]+) per s").match(whole);
        QVERIFY2(match.hasMatch(), qPrintable(whole));
        // The recorded eye swings 3 times per second; 2.85 to 3.15 is accepted.
        QVERIFY(std::abs(match.captured(1).toDouble() - 3) <= 0.15);
        QVERIFY2(whole.contains("Pendular amplitude"), qPrintable(whole));
        QCOMPARE(window.wholeFigures().pixels.beats, 0);
        // The amplitude is measured from the middle to the peak, 8 px, and not from peak to peak,
        // which would give 16. A tenth either way is allowed.
        QVERIFY(std::abs(window.wholeFigures().pixels.pendularAmplitude - 8) <= 0.8);
        QVERIFY(window.traceView().caption().startsWith("Pendular nystagmus, "));
    }

    // Which eye and whether the picture is mirrored: asked in the note
    // until chosen, kept for the next window, and every direction shown is
    // the patient's by it (the picture's right-beating eye beats to the
    // patient's left facing it, to the patient's right mirrored).
    void theCameraViewNamesTheDirectionsAndIsKept() {
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{rightBeating_, 0, 120, 0, 119};
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        {
            // This window lives in its own block so that it is destroyed before the next one is
            // built. The second window can then know the choice only from what was stored.
            EyeMovementWindow window(nullptr, ports, dir_.filePath("cache").toStdString(),
                                     nullLog());
            window.showForReview();
            QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 20000);
            auto* note = window.findChild<QLabel*>("cameraViewNote");
            QVERIFY(note->text().startsWith("Which eye does the camera see?"));
            QVERIFY(note->text().contains("the patient's right on the picture's left"));
            QVERIFY(window.wholeSummaryText().contains("Left-beating"));

            auto* eye = window.findChild<QComboBox*>("cameraEye");
            eye->setCurrentIndex(eye->findText("Left eye"));
            // Mirroring swaps the patient's sides on the picture, so the same trace now reads as
            // right-beating. The checks that follow do not wait, so the note, summary and caption
            // have to change within the call, without a new analysis.
            window.findChild<QCheckBox*>("cameraMirrored")->setChecked(true);
            QVERIFY(note->text().startsWith("The camera sees the left eye, the picture mirrored"));
            QVERIFY(note->text().contains("the patient's right on the picture's right"));
            QVERIFY2(window.wholeSummaryText().contains("Right-beating"),
                     qPrintable(window.wholeSummaryText()));
            QCOMPARE(window.traceView().caption(), QString("Right-beating"));
        }
        EyeMovementWindow again(nullptr, ports, dir_.filePath("cache").toStdString(), nullLog());
        // Both controls are checked before showForReview, so the stored choice must already be
        // restored by the constructor.
        QCOMPARE(again.findChild<QComboBox*>("cameraEye")->currentText(), QString("Left eye"));
        QVERIFY(again.findChild<QCheckBox*>("cameraMirrored")->isChecked());
        again.showForReview();
        QTRY_VERIFY_WITH_TIMEOUT(again.hasTrace(), 20000);
        QVERIFY(again.wholeSummaryText().contains("Right-beating"));
        // Back to the default for the tests after this one.
        again.findChild<QCheckBox*>("cameraMirrored")->setChecked(false);
        auto* eye = again.findChild<QComboBox*>("cameraEye");
        eye->setCurrentIndex(eye->findText("Eye: not set"));
        QVERIFY(again.wholeSummaryText().contains("Left-beating"));
    }

    // Depends on an earlier test having analysed the same recording with the same cache folder;
    // the slots run in the order they are declared.
    void aSecondOpeningComesFromTheCache() {
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{rightBeating_, 0, 120, 0, 119};
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        EyeMovementWindow window(nullptr, ports, dir_.filePath("cache").toStdString(), nullLog());
        window.showForReview();
        QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 20000);
        bool fromCache = false;
        // The note is looked for in all labels of the window, so the test does not depend on which
        // one carries it.
        for (QLabel* label : window.findChildren<QLabel*>()) {
            fromCache = fromCache || label->text().contains("from the cache");
        }
        QVERIFY(fromCache);
    }

    // A recording may start once Review is left: the analysis gives way, and
    // runs afresh when the recording is shown again.
    void leavingReviewOrClosingStopsTheAnalysis() {
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{long_, 0, 1200, 0, 1199};
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        // A cache folder of its own, so that no stored result can replace the analysis this test
        // means to interrupt.
        EyeMovementWindow window(nullptr, ports, dir_.filePath("cache2").toStdString(), nullLog());
        window.showForReview();
        // Checked without waiting: the analysis has to be under way when showForReview returns.
        QVERIFY(window.statusText().startsWith("Analysing"));
        QCOMPARE(window.windowTitle(), QString("Eye movement - long.wmv (analysing)"));
        review.reset();
        QTRY_VERIFY(window.statusText().contains("Review was left"));
        // Time for a late result to arrive. An analysis that was given up must not deliver its
        // trace afterwards.
        QTest::qWait(300);
        QVERIFY(!window.hasTrace());

        review = MainController::ReviewPosition{long_, 0, 1200, 0, 1199};
        // Coming back to Review is enough to start again; showForReview is not called a second
        // time.
        QTRY_VERIFY(window.statusText().startsWith("Analysing"));
        window.hide();
        // Hiding stops the analysis within the call, unlike leaving Review, which the window
        // notices only after a moment.
        QVERIFY(window.statusText().contains("window was closed"));
        QTest::qWait(300);
        QVERIFY(!window.hasTrace());

        window.showForReview();
        QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 30000);
        QVERIFY(window.wholeSummaryText().contains("Left-beating"));
    }

    // A calibration on the review range replaces the eye model's scale,
    // is kept beside the cache (a new window finds it) and can be removed.
    void aCalibrationReplacesTheModelUntilRemoved() {
        const std::string path = dir_.filePath("glances.wmv").toStdString();
        const democam::EyeSize size{12.5, 10.5, 11};
        const auto motion = democam::targetMotion(democam::calibrationTargets(10), size, 0.6);
        democam::EyeLook look;
        look.goggle = true;
        look.irisTexture = true;
        look.projectedPupil = true;
        look.noise = 2;
        // The length covers five stays of 0.6 s, each with the quick phase that leads to a target.
        // The look is fitted to the same eye size as the motion, so picture and movement describe
        // one eye.
        QVERIFY(testing::recordSyntheticEye(path, motion, 5 * (0.6 + motion.quickPhaseSeconds),
                                            {640, 480}, democam::lookOfSize(look, size))
                    .written);
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{path, 0, 99, 0, 98};
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        const std::string cache = dir_.filePath("calibration_cache").toStdString();
        {
            EyeMovementWindow window(nullptr, ports, cache, nullLog());
            window.showForReview();
            QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 30000);
            // The calibration works on the review range, so the test waits until the window has
            // taken that range up.
            QTRY_VERIFY(window.rangeSummaryText().contains("frames 0-98"));
            QCOMPARE(window.degreeScale().source, DegreeSource::Model);
            QVERIFY(window.scaleText().contains("eye model"));
            // Read before calibrating, because the calibration replaces the mapping this value
            // comes from.
            const double modelRadius = window.degreeScale().mapping.radius.x;
            QString problem;
            // An angle outside 3 to 30 degrees is refused with a reason in `problem`. The accepted
            // call passes 10, the angle the recorded targets were made with.
            QVERIFY(!window.calibrateOnReviewRange(90, problem));
            QVERIFY(problem.contains("between 3 and 30"));
            QVERIFY2(window.calibrateOnReviewRange(10, problem), qPrintable(problem));
            QCOMPARE(window.degreeScale().source, DegreeSource::Calibration);
            QVERIFY(window.scaleText().contains("calibration on frames 0-98"));
            // The model reads this large iris as a larger eye; the
            // calibration measures the eye's own turn (12.5 / 11.7).
            const double ratio = modelRadius / window.degreeScale().mapping.radius.x;
            QVERIFY2(ratio > 1.04 && ratio < 1.10, qPrintable(QString::number(ratio)));
            QVERIFY(window.wholeSummaryText().contains("SPV (deg/s)"));
        }
        {
            EyeMovementWindow window(nullptr, ports, cache, nullLog());
            window.showForReview();
            QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 30000);
            QCOMPARE(window.degreeScale().source, DegreeSource::Calibration);
            // Removal has to act twice: this window falls back to the model at once, and the
            // stored entry for the recording goes too. The third window below shows that the
            // calibration does not return.
            QVERIFY(window.removeCalibration());
            QCOMPARE(window.degreeScale().source, DegreeSource::Model);
            QVERIFY(!CalibrationStore(cache).load(path));
        }
        EyeMovementWindow window(nullptr, ports, cache, nullLog());
        window.showForReview();
        QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 30000);
        QCOMPARE(window.degreeScale().source, DegreeSource::Model);
    }

    // Beside the main window the first time; where the examiner moved it
    // the next.
    void theWindowIsPlacedBesideTheMainWindowAndKeepsItsPlace() {
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{rightBeating_, 0, 120, 0, 119};
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        // Made-up surroundings keep the result independent of the real screen. The main window
        // spans x from 0 to 900, so the place beside it starts at (900, 0).
        ports.surroundings = [] {
            PlacementSurroundings around;
            around.screen = {0, 0, 1920, 1080};
            around.mainFrame = {0, 0, 900, 700};
            around.controls = {{0, 0, 900, 90}};
            around.freeArea = {100, 100, 700, 500};
            return around;
        };
        const std::string cache = dir_.filePath("cache").toStdString();
        {
            EyeMovementWindow window(nullptr, ports, cache, nullLog());
            window.showForReview();
            QCOMPARE(window.frameGeometry().topLeft(), QPoint(900, 0));
            window.move(950, 300);
            // The window system may carry out a move later, so the new position is awaited before
            // hiding. Otherwise the old place could be the one that is kept.
            QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(950, 300));
            window.hide();
        }
        EyeMovementWindow window(nullptr, ports, cache, nullLog());
        window.showForReview();
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(950, 300));
    }

    // A Japanese examiner reads the window in Japanese: the program's own
    // texts come from its translations.
    void theWindowReadsInJapanese() {
        QTranslator japanese;
        QVERIFY(japanese.load(TARVIX_TRANSLATIONS));
        // Installed before the window is built, so that texts set in its constructor are
        // translated as well. The inner block destroys the window before the translator is
        // removed.
        QCoreApplication::installTranslator(&japanese);
        std::optional<MainController::ReviewPosition> review =
            MainController::ReviewPosition{rightBeating_, 30, 120, 60, 89};
        EyeWindowPorts ports;
        ports.reviewPosition = [&] { return review; };
        {
            EyeMovementWindow window(nullptr, ports, dir_.filePath("cache").toStdString(),
                                     nullLog());
            window.showForReview();
            QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 20000);
            QTRY_VERIFY(window.rangeSummaryText().contains("範囲 (フレーム 60-89)"));
            QCOMPARE(window.windowTitle(), QString("眼振解析 - right.wmv"));
            const QString whole = window.wholeSummaryText();
            // The same facts the English tests look for: whole recording, left-beating, and slow
            // phase velocity in degrees per second.
            QVERIFY2(whole.contains("録画全体") && whole.contains("左向き") &&
                         whole.contains("緩徐相速度 (度/秒)"),
                     qPrintable(whole));
            QCOMPARE(window.traceView().caption(), QString("左向き"));
            if (const QString keep = qEnvironmentVariable("EYE_WINDOW_JA_PNG"); !keep.isEmpty()) {
                window.resize(1100, 760);
                QTest::qWait(50);
                window.grab().save(keep);
            }
        }
        QCoreApplication::removeTranslator(&japanese);
    }

  private:
    // Owns the folder on disk and deletes it with its contents when the test object goes, so
    // recordings, caches and settings do not reach the next run.
    QTemporaryDir dir_;
    std::string long_;
    std::string pendular_;
    std::string rightBeating_;
    std::string leftBeating_;
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(EyeMovementWindowTest)
#include "eye_movement_window_test.moc"
