#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#include "app/ui/tarvix2_app.h"

int main(int argc, char** argv) {
    // --folder DIR makes DIR the program folder (settings, catalogue, "gazou").
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0) {
            if (::chdir(argv[i + 1]) != 0) {
                std::fprintf(stderr, "tarvix2: cannot enter folder %s\n", argv[i + 1]);
                return 1;
            }
        }
    }
    QApplication app(argc, argv);
    // Standard buttons (OK, Cancel) in the examiner's language, e.g. Japanese.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(), "qtbase", "_",
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(&qtTranslations);
    }
    tarvix::CTarvix2App tarvix;
    return tarvix.run();
}
