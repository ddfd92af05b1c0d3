#include "backup/backup_dates.h"

#include "backup/backup_texts.h"

namespace tarvix {
namespace {

constexpr int kEntryCharacters = 8;
constexpr int kYearDigits = 4;
// The keypad's client size, 378 x 512; it opens a little left of and above
// the centre, as the examiners know it.
constexpr int kLeftOfCentre = 137;
constexpr int kAboveCentre = 255;

std::string withPlaceholders(std::string text) {
    text += std::string(kEntryCharacters, '?');
    text.resize(kEntryCharacters);
    return text;
}

}  // namespace

std::array<int, kRecentDateCount> recentDates(std::time_t now) {
    std::array<int, kRecentDateCount> dates{};
    std::tm today{};
    if (::localtime_r(&now, &today) == nullptr) return dates;
    for (int i = 0; i < kRecentDateCount; ++i) {
        // Counted in calendar days at noon, not in steps of 86400 seconds: a
        // day of 23 hours (clocks going forward) would otherwise drop a date
        // from the list shortly after midnight.
        std::tm day = today;
        day.tm_mday -= i;
        day.tm_hour = 12;
        day.tm_min = 0;
        day.tm_sec = 0;
        day.tm_isdst = -1;
        if (std::mktime(&day) == -1) continue;
        dates[i] = (day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
    }
    return dates;
}

std::string dateEntryText(int prefix) {
    return withPlaceholders(std::to_string(prefix));
}

std::string backupDateText(const std::string& prefixText) {
    return withPlaceholders(prefixText);
}

std::string datePrefixRefusal(int prefix) {
    return std::to_string(prefix).size() < kYearDigits ? kYearIsTheLimitText : "";
}

DateKeypadPosition dateKeypadPosition(int mainClientWidth, int mainClientHeight) {
    return {mainClientWidth / 2 - kLeftOfCentre, mainClientHeight / 2 - kAboveCentre};
}

std::optional<std::string> blinkMarkAt(long tick) {
    if (tick % 10 == 0) return std::string("  ");
    if (tick % 10 == 5) return std::string("*  ");
    return std::nullopt;
}

}  // namespace tarvix
