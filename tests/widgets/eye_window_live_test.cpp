// The eye-movement window during a recording from the demo camera: the
// trace grows as the frames are stored, with the last ten seconds' figures,
// and the analysis of the whole file replaces them when the recording
// stops.
#include <QTemporaryDir>
#include <QtTest>

#include "../unit/democam_process.h"
#include "app/ui/eye_movement_window.h"
#include "config/config_store.h"
#include "sensors/head_orientation.h"
#include "synthetic_eye.h"
#include "video/recording_worker.h"

using namespace tarvix;

namespace {

class IdleSensor : public SensorPort {
  public:
    void startSerial() override {}
    void stopSerial() override {}
};

}  // namespace

class EyeWindowLiveTest : public QObject {
    Q_OBJECT
  private slots:
    void theLiveTraceGrowsAndTheFileIsAnalysedAfterTheStop() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        testing::DemoCamera camera({"--slow-phase", "40"});
        ConfigStore file;
        file.setText(kKeyCaptureSize, "640,480");
        const std::string settingsFile = dir.filePath(kConfigFileName).toStdString();
        QVERIFY(file.save(settingsFile));
        ConfigStore settings;
        QCOMPARE(settings.load(settingsFile), ConfigLoadResult::Loaded);
        settings.setText(kKeyCamera, "9");
        settings.setText(kKeyIpCamera, camera.url());
        settings.setText(kKeySaveFolder, dir.path().toStdString());
        ProgramFolder programFolder;
        HeadOrientation head;
        const HeadModel headModel = buildHeadModel();
        FrameSlot slot;
        IdleSensor sensor;
        LiveFrameQueue frames;
        RecordingWorker recorder({settings, programFolder, head, headModel, nullLog()}, slot,
                                 sensor);
        recorder.setLiveFrames(&frames);

        EyeWindowPorts ports;
        ports.reviewPosition = [] { return std::optional<MainController::ReviewPosition>(); };
        ports.recordingPath = [&recorder]() -> std::optional<std::string> {
            if (!recorder.active() || recorder.recordingPath().empty()) return std::nullopt;
            return recorder.recordingPath();
        };
        ports.liveFrames = &frames;
        EyeMovementWindow window(nullptr, ports, dir.filePath("cache").toStdString(), nullLog());
        window.showForReview();
        QVERIFY(recorder.start(4321));

        QTRY_VERIFY_WITH_TIMEOUT(window.liveTraceFrames() > 0, 30000);
        const int firstShown = window.liveTraceFrames();
        QVERIFY(window.windowTitle().endsWith("(recording)"));
        QVERIFY2(window.statusText().contains("traced live"), qPrintable(window.statusText()));
        QVERIFY(!window.hasTrace());
        // It grows while the recording goes on.
        QTRY_VERIFY_WITH_TIMEOUT(window.liveTraceFrames() >= firstShown + 60, 30000);
        // Past ten seconds the figures are those of the last ten: the demo
        // eye beats to the picture's right (the patient's left) at 40 px/s.
        QTRY_VERIFY_WITH_TIMEOUT(window.liveTraceFrames() >= 12 * 30, 60000);
        QVERIFY(std::abs(window.liveFigures().pixels.seconds - 10) < 0.1);
        QVERIFY2(std::abs(window.liveFigures().pixels.slowPhaseHorizontal + 40) < 6,
                 qPrintable(window.wholeSummaryText()));
        QVERIFY2(window.wholeSummaryText().startsWith("Last 10 s, live (frames "),
                 qPrintable(window.wholeSummaryText()));
        QCOMPARE(window.traceView().caption(), QString("Left-beating"));
        // EYE_WINDOW_LIVE_PNG=FILE keeps a picture of the live window, to look at.
        if (const QString keep = qEnvironmentVariable("EYE_WINDOW_LIVE_PNG"); !keep.isEmpty()) {
            window.resize(1100, 760);
            QTest::qWait(300);
            window.grab().save(keep);
        }

        recorder.requestStop();
        QVERIFY(recorder.waitFinished(15000));
        const long stored = recorder.framesWritten();
        QTRY_VERIFY_WITH_TIMEOUT(window.hasTrace(), 60000);
        QCOMPARE(window.liveTraceFrames(), 0);
        // The whole file, as Review would show it.
        QCOMPARE(long(window.wholeFigures().pixels.toFrame), stored);
        QVERIFY2(window.wholeSummaryText().contains("Whole recording"),
                 qPrintable(window.wholeSummaryText()));
        QCOMPARE(window.traceView().caption(), QString("Left-beating"));
        QVERIFY(!window.windowTitle().contains("(recording)"));
        // The next recording takes its place, live again.
        QVERIFY(recorder.start(4322));
        QTRY_VERIFY_WITH_TIMEOUT(window.liveTraceFrames() > 0, 30000);
        QVERIFY(!window.hasTrace());
        recorder.requestStop();
        QVERIFY(recorder.waitFinished(15000));
        window.close();
        window.stopAnalysis(10000);
    }

    // A long recording's live plot shows its last two minutes, so that
    // drawing it stays as quick as drawing two minutes.
    void theLivePlotOfALongRecordingShowsItsLastTwoMinutes() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        LiveFrameQueue frames;
        std::optional<std::string> recording = dir.filePath("long.wmv").toStdString();
        EyeWindowPorts ports;
        ports.reviewPosition = [] { return std::optional<MainController::ReviewPosition>(); };
        ports.recordingPath = [&] { return recording; };
        ports.liveFrames = &frames;
        EyeMovementWindow window(nullptr, ports, dir.filePath("cache").toStdString(), nullLog());
        window.showForReview();
        QTRY_VERIFY_WITH_TIMEOUT(frames.isOpen(), 30000);
        // Each picture stored 30 times, as a camera of one picture a second
        // would be: five minutes quickly.
        const cv::Mat picture = democam::SyntheticEye({640, 480}, 30).render(0);
        constexpr long kFrames = 5 * 60 * 30;
        for (long n = 0; n < kFrames; n += 30) {
            const long dropped = frames.dropped();
            frames.offer(picture, n, 30);
            if (frames.dropped() != dropped) {
                QTest::qWait(5);
                n -= 30;  // again, once there is room
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(window.liveTraceFrames() == kFrames, 60000);
        EyeTraceView& view = window.traceView();
        QCOMPARE(view.frameAtX(-50), int(kFrames - 120 * 30));
        QCOMPARE(view.frameAtX(100000), int(kFrames - 1));
        recording.reset();
        window.close();
        window.stopAnalysis(10000);
    }
};

QTEST_MAIN(EyeWindowLiveTest)
#include "eye_window_live_test.moc"
