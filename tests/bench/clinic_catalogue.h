// A catalogue like years of use in one clinic, for the catalogue benchmarks:
// 2,000 patients, recordings in time order, measured lengths, a memo on one
// row in three, one row in ten a reference recording (the shape
// catalogue_start.sh writes too).
#pragma once
#include <cstdio>
#include <random>
#include <string>

namespace tarvix {

inline std::string clinicCatalogueText(int rows) {
    std::mt19937 random(42);
    std::string text;
    text.reserve(static_cast<std::size_t>(rows) * 112);
    for (int i = 0; i < rows; ++i) {
        const int id = (i % 10 == 0) ? 90000000 + static_cast<int>(random() % 50)
                                     : static_cast<int>(random() % 2000) + 1;
        const int day = i / 40;
        const int year = 2010 + day / 372, month = day / 31 % 12 + 1, date = day % 31 + 1;
        const int seconds = static_cast<int>(random() % 600);
        char length[16];
        if (seconds >= 60) {
            std::snprintf(length, sizeof length, "%dm%02ds", seconds / 60, seconds % 60);
        } else {
            std::snprintf(length, sizeof length, " %02ds", seconds);
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "%08d<tvx>%04d-%02d-%02d %02d:%02d<tvx>%s<tvx>%s<tvx>"
                      "/home/exam/Tarvix2/gazou/%08d%04d%02d%02d%02d%02d%02d.wmv\r\n",
                      id, year, month, date, i % 24, i % 60, length,
                      (i % 3 == 0) ? "眼振あり 右向き" : "", id, year, month, date, i % 24, i % 60,
                      i % 60);
        text += line;
    }
    return text;
}

}  // namespace tarvix
