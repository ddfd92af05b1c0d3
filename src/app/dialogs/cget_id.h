#pragma once
#include <QDialog>

#include "app/core/keypad.h"

namespace tarvix {

class IdDigitsView;

// The change-ID keypad ("Input NEW ID"): the new ID for a recording moved to
// another patient, with the present ID shown above the entry. Read
// `idValue()` after exec(), whatever the result.
class CGetID : public QDialog {
    Q_OBJECT
  public:
    CGetID(QWidget* parent, int idValue);
    int idValue() const { return entry_.value(); }
    int presentId() const { return presentId_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void apply(const KeypadCommand& command);

    IdEntry entry_;
    const int presentId_;
    IdDigitsView* entryView_ = nullptr;
};

}  // namespace tarvix
