// A picture of the eye-movement window on a recording, as the examiner
// sees it, in English or in Japanese (from the program's translations), for
// the docs and for looking at a change. Run offscreen, by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/bench/eye_window_shot REC.wmv OUT.png [ja]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <cstdio>

#include "app/ui/eye_movement_window.h"

using namespace tarvix;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: eye_window_shot RECORDING OUT.png [ja]\n");
        return 2;
    }
    QTranslator japanese;
    if (argc > 3 && std::string(argv[3]) == "ja") {
        if (!japanese.load(TARVIX_TRANSLATIONS)) return 1;
        QCoreApplication::installTranslator(&japanese);
    }
    QTemporaryDir cache;
    const std::optional<MainController::ReviewPosition> review =
        MainController::ReviewPosition{argv[1], 0, 0, -1, -1};
    EyeWindowPorts ports;
    ports.reviewPosition = [&] { return review; };
    EyeMovementWindow window(nullptr, ports, cache.path().toStdString(), nullLog());
    window.resize(1100, 760);
    window.showForReview();
    QElapsedTimer waited;
    waited.start();
    while (!window.hasTrace() && waited.elapsed() < 120000) QTest::qWait(50);
    QTest::qWait(200);
    if (!window.hasTrace() || !window.grab().save(argv[2])) return 1;
    std::printf("%s\n", window.wholeSummaryText().toStdString().c_str());
    return 0;
}
