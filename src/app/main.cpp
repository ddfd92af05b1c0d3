#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/command_line.h"
#include "app/ui/tarvix2_app.h"
#include "util/program_version.h"
#include "video/video_library_logs.h"

namespace {

// Enters the program folder the command line names (settings, catalogue,
// "gazou"); the default folder is made on first start. False, said on
// stderr, when it cannot be entered.
bool enterProgramFolder(const tarvix::CommandLine& line) {
    if (line.folder.empty()) return true;
    std::error_code ec;
    if (line.makeFolder) std::filesystem::create_directories(line.folder, ec);
    if (ec || ::chdir(line.folder.c_str()) != 0) {
        std::fprintf(stderr, "tarvix2: cannot enter folder %s\n", line.folder.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* home = std::getenv("HOME");
    const tarvix::CommandLine line =
        tarvix::readCommandLine(std::vector<std::string>(argv + 1, argv + argc), home ? home : "");
    switch (line.action) {
        case tarvix::CommandLine::Action::ShowVersion:
            std::printf("tarvix2 %s\n", tarvix::programVersion());
            return 0;
        case tarvix::CommandLine::Action::ShowUsage:
            std::fputs(tarvix::usageText().c_str(), stdout);
            return 0;
        case tarvix::CommandLine::Action::Refuse:
            std::fprintf(stderr, "tarvix2: %s\n%s", line.fault.c_str(),
                         tarvix::usageText().c_str());
            return 2;
        case tarvix::CommandLine::Action::Run:
            break;
    }
    if (!enterProgramFolder(line)) return 1;
    tarvix::tameVideoLibraryLogs();
    QApplication app(argc, argv);
    // One language for the program's own texts and Qt's (OK, Cancel, the
    // file dialogs): Japanese on a Japanese system, English on any other, so
    // a German system never mixes German buttons with English texts. The
    // reference system's own Japanese texts are never translated.
    const bool japanese = QLocale().language() == QLocale::Japanese;
    QTranslator ownTranslations;
    QTranslator qtTranslations;
    if (japanese) {
        if (ownTranslations.load(":/i18n/tarvix2_ja.qm")) app.installTranslator(&ownTranslations);
        if (qtTranslations.load(QLocale(QLocale::Japanese), "qtbase", "_",
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            app.installTranslator(&qtTranslations);
        }
    }
    tarvix::CTarvix2App tarvix;
    return tarvix.run();
}
