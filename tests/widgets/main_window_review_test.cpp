// The real main window over a catalogue file and real WMV2 recordings: the
// three lists show the catalogue, selecting an ID-list row shows that
// recording in the picture, and clicks on the picture play and pause it.
#include <QtTest>

#include <fstream>
#include <opencv2/videoio.hpp>

#include "app/ui/tarvix2_dlg.h"
#include "util/geometry.h"

using namespace tarvix;

namespace {

// Recordings in solid colours (BGR), so the picture tells which one shows.
struct Recording {
    const char* name;
    cv::Scalar bgr;
    QColor rgb;
};
const Recording kOlder{"0000004220200101080000.wmv", {0, 170, 0}, QColor(0, 170, 0)};
const Recording kNewer{"0000004220210301090503.wmv", {0, 0, 200}, QColor(200, 0, 0)};
const Recording kReference{"9000000120200505120000.wmv", {200, 0, 0}, QColor(0, 0, 200)};

// Three seconds at 30 frames per second, the rate playback is paced with.
constexpr int kFrames = 90;

bool writeRecording(const QString& path, const cv::Scalar& bgr) {
    const cv::Size size(160, 120);
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('W', 'M', 'V', '2'), 30.0,
                           size);
    if (!writer.isOpened()) return false;
    for (int i = 0; i < kFrames; ++i) writer.write(cv::Mat(size, CV_8UC3, bgr));
    return true;
}

// Close enough after WMV2 compression and smooth scaling.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
           std::abs(a.blue() - b.blue()) < 30;
}

QStringList column(QAbstractItemModel* model, int col) {
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, col).data().toString();
    return texts;
}

}  // namespace

class MainWindowReviewTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QDir::setCurrent(folder_.path());
        QVERIFY(QDir(folder_.path()).mkdir("gazou"));
        for (const Recording* r : {&kOlder, &kNewer, &kReference}) {
            QVERIFY(writeRecording(pathOf(*r), r->bgr));
        }
        // The file lists the bottom row of the whole list first.
        std::ofstream list((folder_.path() + "/Tarvix2list.txt").toStdString(), std::ios::binary);
        list << "90000001<tvx>2020-05-05 12:00<tvx> 03s<tvx>nystagmus<tvx>"
             << pathOf(kReference).toStdString() << "\r\n"
             << "00000042<tvx>2020-01-01 08:00<tvx> 03s<tvx><tvx>" << pathOf(kOlder).toStdString()
             << "\r\n"
             << "00000042<tvx>2021-03-01 09:05<tvx>0<tvx><tvx>" << pathOf(kNewer).toStdString()
             << "\r\n";
        list.close();

        dlg_ = new CTarvix2Dlg;
        QVERIFY(dlg_->onCreate());
        // The start-up ends in the ID entry: type 42 and cancel, which shows
        // that ID's recordings in Review.
        QTimer::singleShot(0, [] {
            auto* keypad = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(keypad);
            QTest::keyClicks(keypad, "42");
            keypad->reject();
        });
        dlg_->onInitDialog();
        dlg_->showNormal();
        dlg_->resize(1920, 1040);
        QVERIFY(QTest::qWaitForWindowExposed(dlg_));
        QTRY_COMPARE(dlg_->services().geometry.picture().width, 800);
        QCOMPARE(dlg_->controller().state().mode, MainMode::Review);
        QCOMPARE(dlg_->controller().state().currentId, 42);
    }
    void cleanupTestCase() { delete dlg_; }

    void theThreeListsShowTheCatalogue() {
        QAbstractItemModel* all = list(ControlId::AllList)->model();
        QCOMPARE(all->rowCount(), 3);
        QCOMPARE(column(all, 0), (QStringList{"00000042", "00000042", "90000001"}));
        QCOMPARE(column(all, 4), (QStringList{pathOf(kNewer), pathOf(kOlder), pathOf(kReference)}));
        QAbstractItemModel* ids = list(ControlId::IdList)->model();
        QCOMPARE(ids->headerData(0, Qt::Horizontal).toString(), QString("ID : 00000042"));
        QCOMPARE(column(ids, 0), (QStringList{"2020-01-01 08:00", "2021-03-01 09:05"}));
        QAbstractItemModel* refs = list(ControlId::ReferenceList)->model();
        QCOMPARE(column(refs, 0), QStringList{"nystagmus"});
        QCOMPARE(column(refs, 1), QStringList{pathOf(kReference)});
    }

    void selectingAnIdListRowShowsThatRecording() {
        QTableView* ids = list(ControlId::IdList);
        QVERIFY(ids->isVisible());
        // A click on the newest row, as the examiner does.
        const QModelIndex newest = ids->model()->index(1, 0);
        QTest::mouseClick(ids->viewport(), Qt::LeftButton, {}, ids->visualRect(newest).center());
        QCOMPARE(dlg_->controller().state().playPath, pathOf(kNewer).toStdString());
        QTRY_VERIFY(near(pictureCentre(), kNewer.rgb));
        QCOMPARE(dlg_->services().playback.frameCount(), kFrames);
        // A selection the program makes works the same way.
        ids->setCurrentIndex(ids->model()->index(0, 0));
        QCOMPARE(dlg_->controller().state().playPath, pathOf(kOlder).toStdString());
        QTRY_VERIFY(near(pictureCentre(), kOlder.rgb));
        // And the reference list shows its recording too.
        QTableView* refs = list(ControlId::ReferenceList);
        const QModelIndex reference = refs->model()->index(0, 0);
        QTest::mouseClick(refs->viewport(), Qt::LeftButton, {},
                          refs->visualRect(reference).center());
        QTRY_VERIFY(near(pictureCentre(), kReference.rgb));
        QCOMPARE(dlg_->controller().state().mode, MainMode::Review);
    }

    void clicksOnThePicturePlayAndPause() {
        const PlaybackControl& playback = dlg_->services().playback;
        const QPoint centre = toQPoint(dlg_->services().geometry.picture());
        QTest::mouseClick(dlg_, Qt::LeftButton, {}, centre);
        QTRY_VERIFY(playback.framePos() > 10);
        QVERIFY(!playback.command().paused);

        QTest::mouseClick(dlg_, Qt::LeftButton, {}, centre);
        QVERIFY(playback.command().paused);
        const int held = playback.command().seekTarget;
        QTest::qWait(300);
        QCOMPARE(playback.framePos(), held);
        QVERIFY(near(pictureCentre(), kReference.rgb));

        QTest::mouseClick(dlg_, Qt::LeftButton, {}, centre);
        QVERIFY(!playback.command().paused);
        QTRY_VERIFY(playback.framePos() > held + 5);
    }

  private:
    QString pathOf(const Recording& r) const { return folder_.path() + "/gazou/" + r.name; }
    QTableView* list(ControlId id) const { return dlg_->controls().list(id); }
    static QPoint toQPoint(const Rect& r) { return QPoint(r.x + r.width / 2, r.y + r.height / 2); }
    QColor pictureCentre() const {
        // Off the play mark, which sits left of the centre.
        const QPoint at = toQPoint(dlg_->services().geometry.picture()) + QPoint(80, 80);
        return dlg_->controls().picture->grab().toImage().pixelColor(at);
    }

    QTemporaryDir folder_;
    CTarvix2Dlg* dlg_ = nullptr;
};

QTEST_MAIN(MainWindowReviewTest)
#include "main_window_review_test.moc"
