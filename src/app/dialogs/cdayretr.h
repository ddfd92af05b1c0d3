#pragma once
#include <QDialog>
#include <array>
#include <ctime>
#include <functional>

#include "app/core/keypad.h"
#include "backup/backup_dates.h"

namespace tarvix {

class DateEntryView;
class IdDigitsView;

// The backup date keypad ("Backup / Year Month Day"): a date prefix typed
// like an ID (a year, a year and month, or a day), or one of the last ten
// days picked from the list. It opens on today's date, and an entry emptied
// by AC shows today again when the dialog comes back to the front. Read `datePrefix()` after exec()
// returned Accepted.
class CDayretr : public QDialog {
    Q_OBJECT
  public:
    // `now` is the clock of the date list (tests give a fixed one).
    explicit CDayretr(
        QWidget* parent, std::function<std::time_t()> now = [] { return std::time(nullptr); });
    int datePrefix() const { return entry_.value(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void apply(const KeypadCommand& command);
    void showTodayIfEmpty();

    std::function<std::time_t()> now_;
    IdEntry entry_;
    std::array<int, kRecentDateCount> dates_{};
    DateEntryView* entryView_ = nullptr;
    std::array<IdDigitsView*, kRecentDateCount> dateViews_{};
};

}  // namespace tarvix
