#pragma once
#include <QDialog>
#include <string>

class QLineEdit;

namespace tarvix {

// The one-line text dialog for a memo or the IP camera's address: `caption`
// above the text; the title says which ("set the address of th ip camera"
// when the caption holds "http:", "set the memo" otherwise). It opens at the
// screen's top left, (3, 3).
class CSetMemo : public QDialog {
    Q_OBJECT
  public:
    CSetMemo(QWidget* parent, const std::string& caption, const std::string& text,
             const QFont* font = nullptr);
    std::string text() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* edit_ = nullptr;
};

}  // namespace tarvix
