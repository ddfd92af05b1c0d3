// The About box names the program and the version set in CMake (the
// package's), which support asks for first.
#include <QLabel>
#include <QtTest>

#include "app/dialogs/about_dlg.h"

using namespace tarvix;

class AboutDlgTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheNameAndTheBuildsVersion() {
        CAboutDlg about;
        QStringList texts;
        for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
        QVERIFY2(texts.contains("Tarvix2"), qPrintable(texts.join(" | ")));
        QVERIFY2(texts.contains(QString("Version ") + TARVIX_PROJECT_VERSION),
                 qPrintable(texts.join(" | ")));
    }
};

QTEST_MAIN(AboutDlgTest)
#include "about_dlg_test.moc"
