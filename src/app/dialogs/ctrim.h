#pragma once
#include <QDialog>
#include <QTimer>

#include "app/core/main_view.h"
#include "video/recording_rewrite.h"

class QCheckBox;
class QLabel;

namespace tarvix {

// The copy dialog ("thread"): a trim waits for OK, with the box to keep the
// original; an ID rewrite starts at once. The progress line is renewed every
// 100 ms; the dialog closes with OK when the copy has ended whole. OK while
// a copy runs does nothing. Cancel stops the copy and waits (bounded) for its
// worker, which removes the unfinished file, before the dialog closes.
class CTrim : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kCancelWaitMs = 5000;

    // `rewriter` does the copy (the program's one copy worker).
    CTrim(QWidget* parent, CopyRequest request, RecordingRewriter& rewriter);
    ~CTrim() override;
    // How the copy ended; read after exec().
    const CopyOutcome& outcome() const { return outcome_; }
    // The progress line as shown.
    QString statusText() const;
    bool running() const { return running_; }

  public slots:
    void accept() override;
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void startCopy();
    void tick();

    CopyRequest request_;
    RecordingRewriter& rewriter_;
    QTimer timer_;
    QCheckBox* keepBox_ = nullptr;
    QLabel* status_ = nullptr;
    bool running_ = false;
    bool shown_ = false;
    CopyOutcome outcome_;
};

}  // namespace tarvix
