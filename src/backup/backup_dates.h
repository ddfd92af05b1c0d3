#pragma once
#include <array>
#include <ctime>
#include <optional>
#include <string>

namespace tarvix {

inline constexpr int kRecentDateCount = 10;

// Today and the nine calendar days before it as YYYYMMDD in local time,
// today first; a date the clock cannot convert reads 0.
std::array<int, kRecentDateCount> recentDates(std::time_t now);

// The date keypad's entry: "%d" of `prefix` followed by '?' placeholders,
// eight characters ("2020????", "0???????").
std::string dateEntryText(int prefix);

// The date line of the progress dialog: the prefix text followed by '?',
// eight characters.
std::string backupDateText(const std::string& prefixText);

// Why a date prefix cannot be backed up ("" when it can): a prefix shorter
// than a year (fewer than four digits, 0 included).
std::string datePrefixRefusal(int prefix);

// Where the date keypad opens: centred on the main window's client area,
// offset by the dialog's own size (halves truncated towards zero).
struct DateKeypadPosition {
    int x = 0;
    int y = 0;
    bool operator==(const DateKeypadPosition&) const = default;
};
DateKeypadPosition dateKeypadPosition(int mainClientWidth, int mainClientHeight);

// The progress dialog's blinking mark at timer tick `tick` (ticks of 100 ms,
// never reset): "  " at every tenth tick, "*  " five ticks later, otherwise
// unchanged (nothing).
std::optional<std::string> blinkMarkAt(long tick);

}  // namespace tarvix
