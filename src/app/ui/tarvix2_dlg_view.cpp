// The main window seen from the controller: what each MainView call draws
// or shows.
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "app/core/edit_texts.h"
#include "app/dialogs/about_dlg.h"
#include "app/dialogs/cdayretr.h"
#include "app/dialogs/cget_id.h"
#include "app/dialogs/cget_new_id.h"
#include "app/dialogs/cset_memo.h"
#include "app/dialogs/ctrim.h"
#include "app/dialogs/file_job_dlg.h"
#include "app/dialogs/shown_text.h"
#include "app/dialogs/trans.h"
#include "app/ui/button_images.h"
#include "app/ui/display_drawing.h"
#include "app/ui/popup_menu.h"
#include "app/ui/qt_rect.h"
#include "app/ui/tarvix2_dlg.h"
#include "backup/backup_dates.h"
#include "config/settings.h"
#include "platform/linux/installed_files.h"

namespace tarvix {
namespace {

// Message boxes carry the program's name, as the framework's own boxes do;
// never the window title, which names the running main window.
constexpr const char* kMessageCaption = "Tarvix2";

// Installed faces that stand in for the Windows faces of key 12.
QStringList familiesFor(const std::string& face) {
    QStringList families{QString::fromStdString(face)};
    if (face == "ＭＳ ゴシック") families << "IPAGothic";
    if (face == "ＭＳ 明朝") families << "IPAMincho";
    return families;
}

}  // namespace

void CTarvix2Dlg::setTitleAndIcon(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
    setWindowIcon(QIcon(":/images/app_icon.png"));
}

void CTarvix2Dlg::showMaximizedAndHideOk() {
    // Maximising is the window manager's job; without one (a bare X server)
    // the window would stay at its first small size, so fill the screen's
    // work area first.
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    showMaximized();
    btnFace_ = palette().color(QPalette::Button);
    controls_.picture->setFaceColour(btnFace_);
    controls_.button(ControlId::Ok)->hide();
}

void CTarvix2Dlg::loadButtonImages() {
    setButtonImages(controls_);
}

QFont CTarvix2Dlg::faceFont(const ListFontChoice& choice) const {
    QFont font = this->font();
    font.setFamilies(familiesFor(choice.face));
    if (choice.tenthsOfPoint > 0) font.setPointSizeF(choice.tenthsOfPoint / 10.0);
    return font;
}

void CTarvix2Dlg::applyListFont(const ListFontChoice& choice) {
    QFont font;  // a face number above 7: the platform's default font
    if (choice.kind == ListFontChoice::Kind::Face) {
        font = faceFont(choice);
    } else if (choice.kind == ListFontChoice::Kind::Keep) {
        return;
    }
    for (ControlId id : {ControlId::AllList, ControlId::IdList, ControlId::ReferenceList}) {
        controls_.list(id)->setFont(font);
    }
}

void CTarvix2Dlg::setupListColumns(const ColumnWidths& widths) {
    QHeaderView* all = controls_.list(ControlId::AllList)->horizontalHeader();
    for (int i = 0; i < kAllListColumns; ++i) all->resizeSection(i, widths[i]);
    for (ControlId id : {ControlId::IdList, ControlId::ReferenceList}) {
        QHeaderView* header = controls_.list(id)->horizontalHeader();
        header->resizeSection(0, 200);
        header->resizeSection(1, 0);  // holds the path, never shown
    }
}

ColumnWidths CTarvix2Dlg::allListColumnWidths() const {
    ColumnWidths widths{};
    const QHeaderView* all = controls_.list(ControlId::AllList)->horizontalHeader();
    for (int i = 0; i < kAllListColumns; ++i) widths[i] = all->sectionSize(i);
    return widths;
}

void CTarvix2Dlg::placeControls(const WindowLayout& layout) {
    controls_.picture->setGeometry(rect());
    controls_.picture->update();
    for (const ControlPlacement& p : layout.controls) {
        controls_.control(p.control)->setGeometry(toQRect(p.rect));
    }
}

void CTarvix2Dlg::showModeLayout(const ModeLayout& layout) {
    bool changed = false;
    for (const ControlVisibility& v : layout.visibility) {
        QWidget* control = controls_.control(v.control);
        if (control->isVisibleTo(this) == v.visible) continue;
        control->setVisible(v.visible);
        changed = true;
    }
    // Controls that appear or vanish uncover parts of the window, which then
    // repaints its displays (the ID box, the bar) for the new mode.
    if (changed) scheduleRepaint();
    const QPixmap image =
        buttonImage(layout.resetHeadImage == ResetHeadImage::TwoHeads ? ButtonImage::TwoHeads
                                                                      : ButtonImage::HeadFront);
    controls_.button(ControlId::ResetHead)->setIcon(QIcon(image));
}

void CTarvix2Dlg::drawNumberBox(ControlId box, int n) {
    CanvasControl* c = controls_.canvas(box);
    paintNumberBox(c->canvas(), n);
    c->canvasChanged();
}

void CTarvix2Dlg::drawTimeDisplay(const TimeDisplay& time) {
    CanvasControl* pane = controls_.canvas(ControlId::TimePane);
    const Rect picture = controller_->layout().picture;
    paintTimeDisplay(pane->canvas(), time, picture.width, picture.y, btnFace_);
    pane->canvasChanged();
}

void CTarvix2Dlg::drawFileTime(const std::string& text) {
    CanvasControl* pane = controls_.canvas(ControlId::TimePane);
    paintFileTime(pane->canvas(), text, controller_->layout().picture.width);
    pane->canvasChanged();
}

void CTarvix2Dlg::clearRecordMarks() {
    CanvasControl* pane = controls_.canvas(ControlId::TimePane);
    const Rect picture = controller_->layout().picture;
    tarvix::clearRecordMarks(pane->canvas(), picture.width, picture.y, btnFace_);
    pane->canvasChanged();
}

void CTarvix2Dlg::drawBar(const BarPicture& bar) {
    CanvasControl* c = controls_.canvas(ControlId::Bar);
    paintBar(c->canvas(), composeBarImage(bar, btnFace_));
    c->canvasChanged();
}

void CTarvix2Dlg::drawSensorIndicator(const PortDisplay& port) {
    CanvasControl* c = controls_.canvas(ControlId::PortIndicator);
    paintSensorIndicator(c->canvas(), port);
    c->canvasChanged();
}

void CTarvix2Dlg::fillPictureWhite() {
    PictureContent white;
    white.kind = PictureContent::Kind::Fill;
    white.fillRgb = 0xFFFFFF;
    controls_.picture->showContent(std::move(white));
}

void CTarvix2Dlg::clearToButtonFace(const Rect& area) {
    // The window's background is the button face: repainting it there is
    // the fill.
    update(toQRect(area));
}

void CTarvix2Dlg::showHandCursor(bool hand) {
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CTarvix2Dlg::focusAllList() {
    controls_.list(ControlId::AllList)->setFocus();
}

void CTarvix2Dlg::startMainTimer() {
    mainTimer_.start();
}

void CTarvix2Dlg::stopMainTimer() {
    mainTimer_.stop();
}

KeypadResult CTarvix2Dlg::runNewIdKeypad(int presetId,
                                         const std::function<std::string()>& refuseStart) {
    CGetNewID keypad(this, settings(), program_->services->cameraOffset, presetId,
                     CGetNewID::kCaptureMode);
    keypad.setRefuseStart(refuseStart);
    KeypadResult result;
    result.accepted = keypad.exec() == QDialog::Accepted;
    result.id = keypad.idValue();
    return result;
}

void CTarvix2Dlg::showRecordingWarning(const std::string& text) {
    if (!warning_) {
        warning_ = new QLabel(this);
        warning_->setObjectName("recordingWarning");
        warning_->setWordWrap(true);
        warning_->setAlignment(Qt::AlignCenter);
        warning_->setAutoFillBackground(true);
        QPalette palette = warning_->palette();
        palette.setColor(QPalette::Window, QColor(200, 0, 0));
        palette.setColor(QPalette::WindowText, Qt::white);
        warning_->setPalette(palette);
        QFont font = warning_->font();
        font.setPointSize(font.pointSize() + 6);
        font.setBold(true);
        warning_->setFont(font);
    }
    warning_->setText(shownText(text));
    // Across the top of the picture, above every control, so it is seen at
    // once and stays in view in Review.
    const QRect picture = toQRect(program_->services->geometry.picture());
    const int height = std::max(80, picture.height() / 5);
    warning_->setGeometry(picture.x(), picture.y(), std::max(400, picture.width()), height);
    warning_->raise();
    warning_->show();
}

void CTarvix2Dlg::clearRecordingWarning() {
    if (warning_) warning_->hide();
}

void CTarvix2Dlg::showHeadInputWarning(const std::string& text) {
    if (!headWarning_) {
        headWarning_ = new QLabel(this);
        headWarning_->setObjectName("headInputWarning");
        headWarning_->setWordWrap(true);
        headWarning_->setAlignment(Qt::AlignCenter);
        headWarning_->setAutoFillBackground(true);
        QPalette palette = headWarning_->palette();
        palette.setColor(QPalette::Window, kSensorQuietColour);
        palette.setColor(QPalette::WindowText, Qt::black);
        headWarning_->setPalette(palette);
        QFont font = headWarning_->font();
        font.setPointSize(font.pointSize() + 4);
        font.setBold(true);
        headWarning_->setFont(font);
    }
    headWarning_->setText(shownText(text));
    // Over the picture's top left, where the head figure is drawn: the
    // frozen figure is covered by what is wrong with it. A widget over the
    // picture, so it is never in the file.
    const QRect picture = toQRect(program_->services->geometry.picture());
    headWarning_->setGeometry(picture.x(), picture.y(), std::max(300, picture.width() / 2), 60);
    headWarning_->raise();
    headWarning_->show();
}

void CTarvix2Dlg::clearHeadInputWarning() {
    if (headWarning_) headWarning_->hide();
}

void CTarvix2Dlg::showMessage(const std::string& text) {
    if (endingBySignal_) {
        // The session is ending: nobody is there to press OK, and a box
        // would hold up the saves. The text goes to the log instead.
        program_->services->log->warn("window", "message not shown (ending): " + text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kMessageCaption, shownText(text), QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    // The text can be selected and copied: a path in it (the help page, a
    // file that could not be deleted) is then not typed by hand.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

int CTarvix2Dlg::runPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at) {
    const QPoint screenPoint = at ? mapToGlobal(QPoint(at->x, at->y)) : QCursor::pos();
    return execPopupMenu(this, menu, screenPoint);
}

void CTarvix2Dlg::showAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CTarvix2Dlg::closeWindow() {
    closeRequested_ = true;
    reject();
}

std::optional<int> CTarvix2Dlg::runBackupDateKeypad() {
    CDayretr keypad(this);
    const DateKeypadPosition at = dateKeypadPosition(width(), height());
    keypad.move(mapToGlobal(QPoint(at.x, at.y)));
    if (keypad.exec() != QDialog::Accepted) return std::nullopt;
    return keypad.datePrefix();
}

void CTarvix2Dlg::runBackupProgress(const std::string& prefixText, BackupPort& backup) {
    Trans progress(this, prefixText, backup);
    progress.exec();
}

std::optional<std::string> CTarvix2Dlg::chooseFolder(const std::string& title) {
    const QString folder = QFileDialog::getExistingDirectory(this, QString::fromStdString(title),
                                                             QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

bool CTarvix2Dlg::askOkCancel(const std::string& text) {
    if (endingBySignal_) return false;  // nobody is there to answer
    QMessageBox box(QMessageBox::NoIcon, kMessageCaption, shownText(text),
                    QMessageBox::Ok | QMessageBox::Cancel, isVisible() ? this : nullptr);
    return box.exec() == QMessageBox::Ok;
}

std::optional<int> CTarvix2Dlg::runChangeIdKeypad(int id) {
    CGetID keypad(this, id);
    if (keypad.exec() != QDialog::Accepted) return std::nullopt;
    return keypad.idValue();
}

std::optional<int> CTarvix2Dlg::runSetIdKeypad(int presetId) {
    CGetNewID keypad(this, settings(), program_->services->cameraOffset, presetId,
                     CGetNewID::kSetIdMode);
    if (keypad.exec() != QDialog::Accepted) return std::nullopt;
    return keypad.idValue();
}

CopyOutcome CTarvix2Dlg::runCopyDialog(const CopyRequest& request) {
    CTrim dialog(this, request, *program_->rewriter);
    dialog.exec();
    return dialog.outcome();
}

void CTarvix2Dlg::waitForFileJob(FileJob& job) {
    tarvix::waitForFileJob(this, job);
}

std::string CTarvix2Dlg::chooseSaveFile(const std::string& fileName, bool wmv) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(wmv ? "wmv" : "avi");
    dialog.setNameFilter(wmv ? "movie(*.wmv)" : "movie(*.avi)");
    dialog.selectFile(QString::fromStdString(fileName));
    // The overwrite question is the dialog's own.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> CTarvix2Dlg::runTextDialog(const std::string& caption,
                                                      const std::string& text) {
    // The text takes the lists' font when the settings name a face, so a
    // memo reads as it will in the list.
    const FontSetting setting = listFont(settings());
    const ListFontChoice choice = listFontChoice(setting.tenthsOfPoint, setting.faceNumber);
    const QFont font = faceFont(choice);
    CSetMemo dialog(this, caption, text,
                    choice.kind == ListFontChoice::Kind::Face ? &font : nullptr);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.text();
}

std::string CTarvix2Dlg::installedFilesFolder() const {
    return installedHelpFolder(QCoreApplication::applicationDirPath().toStdString(), kHelpPage);
}

bool CTarvix2Dlg::openDocument(const std::string& path) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    if (opener_.start(url.toEncoded().toStdString())) {
        openedDocument_ = path;
        openerStarted_.start();
        openerWatch_.start();
        return true;
    }
    // No xdg-open: Qt's own ways (a browser named by the environment).
    return QDesktopServices::openUrl(url);
}

PlacementSurroundings CTarvix2Dlg::placementSurroundings() const {
    const auto global = [this](const QRect& client) {
        return toRect(QRect(mapToGlobal(client.topLeft()), client.size()));
    };
    PlacementSurroundings around;
    const QScreen* shown = screen();
    around.screen = toRect(shown ? shown->availableGeometry() : QRect());
    around.mainFrame = toRect(frameGeometry());
    for (const auto& [id, control] : controls_.byId) {
        if (control->isVisible()) around.controls.push_back(global(control->geometry()));
    }
    around.freeArea = global(toQRect(program_->services->geometry.picture()));
    return around;
}

void CTarvix2Dlg::watchDocumentOpener() {
    // xdg-open gives up within a second when it finds nothing to show the
    // page with; one still running after this long is showing it.
    constexpr qint64 kOpenerFailsWithinMs = 30000;
    const DocumentOpener::State state = opener_.poll();
    if (state == DocumentOpener::State::Running &&
        openerStarted_.elapsed() < kOpenerFailsWithinMs) {
        return;
    }
    openerWatch_.stop();
    if (state != DocumentOpener::State::Failed) return;
    program_->services->log->warn("help", "help page not opened (xdg-open ended with " +
                                              opener_.exitText() +
                                              ": no program to show it): " + openedDocument_);
    showMessage(kNoHelpViewerText + openedDocument_);
}

void CTarvix2Dlg::fillPictureEmpty() {
    PictureContent empty;
    empty.kind = PictureContent::Kind::Fill;
    empty.fillRgb = 0xC8C8FF;  // light blue (200, 200, 255)
    empty.clearLeftStrip = true;
    controls_.picture->showContent(std::move(empty));
}

}  // namespace tarvix
