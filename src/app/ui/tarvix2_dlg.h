#pragma once
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/core/main_controller.h"
#include "app/core/main_view.h"
#include "app/core/window_placement.h"
#include "app/ui/main_controls.h"
#include "app/ui/program_wiring.h"
#include "platform/linux/document_opener.h"
#include "video/frame_slot.h"

namespace tarvix {

// The main window. It holds the program as wired by `wireProgram` (services,
// controls, workers, controller), turns Qt events into controller calls and
// draws what the controller asks for (the MainView side, in
// tarvix2_dlg_view.cpp).
class CTarvix2Dlg : public QDialog, public MainView {
    Q_OBJECT
  public:
    explicit CTarvix2Dlg(QWidget* parent = nullptr);
    ~CTarvix2Dlg() override;

    // Window creation: loads the settings. False when the settings file is
    // damaged; the message has then been shown and the program must end.
    bool onCreate();
    // Window initialisation, before the window runs; ends in the capture flow.
    void onInitDialog();
    // Shutdown, after the window has closed.
    void onDestroy();

    // SIGTERM, SIGINT, SIGHUP: a running recording is kept and listed, then
    // the window closes like Quit; no message box waits for an answer.
    void closeBySignal();
    // True once the window has been asked to close (the run then skips or
    // ends its event loop).
    bool closeRequested() const { return closeRequested_; }

    MainController& controller() { return *program_->controller; }
    FrameSlot& frameSlot() { return program_->services->frameSlot; }
    const MainControls& controls() const { return controls_; }
    // The run's settings (tests set keys here before the window initialises).
    ConfigStore& settings() { return program_->services->settings; }
    const ProgramServices& services() const { return *program_->services; }

    // MainView
    void setTitleAndIcon(const std::string& title) override;
    void showMaximizedAndHideOk() override;
    int clientWidth() const override { return width(); }
    int clientHeight() const override { return height(); }
    void loadButtonImages() override;
    void applyListFont(const ListFontChoice& font) override;
    void setupListColumns(const ColumnWidths& allListWidths) override;
    void placeControls(const WindowLayout& layout) override;
    void showModeLayout(const ModeLayout& layout) override;
    void drawNumberBox(ControlId box, int n) override;
    void drawTimeDisplay(const TimeDisplay& time) override;
    void drawBar(const BarPicture& bar) override;
    void drawSensorIndicator(const PortDisplay& port) override;
    void clearRecordMarks() override;
    void fillPictureWhite() override;
    void clearToButtonFace(const Rect& area) override;
    void showHandCursor(bool hand) override;
    void focusAllList() override;
    void startMainTimer() override;
    void stopMainTimer() override;
    KeypadResult runNewIdKeypad(int presetId,
                                const std::function<std::string()>& refuseStart) override;
    void showMessage(const std::string& text) override;
    std::optional<int> runBackupDateKeypad() override;
    void runBackupProgress(const std::string& prefixText, BackupPort& backup) override;
    std::optional<std::string> chooseFolder(const std::string& title) override;
    void showRecordingWarning(const std::string& text) override;
    void clearRecordingWarning() override;
    void showHeadInputWarning(const std::string& text) override;
    void clearHeadInputWarning() override;
    void showAbout() override;
    // The eye-movement window for the recording in Review, made when first
    // asked for. In other modes the examiner is told to show a recording.
    void showEyeMovement() override;
    int runPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at) override;
    void closeWindow() override;
    void postToUiThread(std::function<void()> task) override;
    ColumnWidths allListColumnWidths() const override;
    void drawFileTime(const std::string& text) override;
    bool askOkCancel(const std::string& text) override;
    std::optional<int> runChangeIdKeypad(int id) override;
    std::optional<int> runSetIdKeypad(int presetId) override;
    CopyOutcome runCopyDialog(const CopyRequest& request) override;
    void waitForFileJob(FileJob& job) override;
    std::string chooseSaveFile(const std::string& fileName, bool wmv) override;
    std::optional<std::string> runTextDialog(const std::string& caption,
                                             const std::string& text) override;
    std::string installedFilesFolder() const override;
    bool openDocument(const std::string& path) override;
    // The screen, the window's frame, its controls and its picture, in
    // screen pixels: what the eye-movement window is placed among.
    PlacementSurroundings placementSurroundings() const;
    void fillPictureEmpty() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The mouse on the window's own surface (the picture area lets it through).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void connectButtons();
    // Row selections of the three lists go to the controller.
    void connectLists();
    // The list whose viewport `watched` is, if any.
    std::optional<CatalogueListKind> listOfViewport(QObject* watched) const;
    // The list row under a mouse event on a list's viewport, -1 for none.
    static int listRowAt(QWidget* viewport, QEvent* mouseEvent);
    // The font of a face the settings name (key 12), at its size.
    QFont faceFont(const ListFontChoice& choice) const;
    // The repaint sequence once the current event is done (several requests
    // in one event give one repaint).
    void scheduleRepaint();
    void openMenu();
    // The close box's steps, once, whichever way the window is closed.
    void runCloseBoxOnce();
    // Tells the examiner when the opener given a document ended in failure.
    void watchDocumentOpener();

    std::unique_ptr<Program> program_;
    // The program's controller and controls, for the handlers.
    MainController* controller_ = nullptr;
    MainControls controls_;
    QTimer mainTimer_;
    QColor btnFace_;
    bool closeRequested_ = false;
    bool endingBySignal_ = false;
    QLabel* warning_ = nullptr;  // the recording warning over the picture, made when first needed
    QLabel* headWarning_ = nullptr;  // the quiet-sensor notice, made when first needed
    bool repaintPending_ = false;
    DocumentOpener opener_;
    std::string openedDocument_;
    QTimer openerWatch_;
    QElapsedTimer openerStarted_;
};

}  // namespace tarvix
