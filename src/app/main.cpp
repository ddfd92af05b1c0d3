#include <unistd.h>

#include <QApplication>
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
    tarvix::CTarvix2App tarvix;
    return tarvix.run();
}
