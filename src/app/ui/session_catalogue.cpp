/*
 * Keeps the recordings of the run in one Qt item model and derives the other lists' contents from
 * it. addRecordingRow() puts a row on top with the length "0", fillLengths() later replaces that
 * mark with a measured length, and fillIdList() copies the rows of one ID into the second model.
 * The file path in column 4 ties a row to its video file.
 */
#include "app/ui/session_catalogue.h"

#include <opencv2/videoio.hpp>

#include "catalogue/recording_names.h"

namespace tarvix {
namespace {

// The items have no owner until insertRow() hands them to a model, which deletes them from then
// on.
QList<QStandardItem*> rowOf(const QStringList& texts) {
    QList<QStandardItem*> row;
    for (const QString& t : texts) row << new QStandardItem(t);
    return row;
}

QString idHeading(int id) {
    return QString::asprintf("ID : %08d", id);
}

}  // namespace

SessionCatalogue::SessionCatalogue(QTreeView* allList, QTreeView* idList, QTreeView* referenceList)
    : idView_(idList) {
    all_.setHorizontalHeaderLabels({"ID", "撮影日時", "時間", "メモ情報", "ファイルパス"});
    // The length column is right-aligned, heading included.
    all_.horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ids_.setHorizontalHeaderLabels({"ID", ""});
    references_.setHorizontalHeaderLabels({"参照眼振", ""});
    allList->setModel(&all_);
    idList->setModel(&ids_);
    referenceList->setModel(&references_);
}

int SessionCatalogue::load() {
    return 0;
}

bool SessionCatalogue::save() {
    return true;
}

void SessionCatalogue::addRecordingRow(const std::string& path, const std::string& memo) {
    std::string label;
    parseRecordingName(fileNameOf(path), nullptr, &label);
    const QString text = QString::fromStdString(label);
    // The label is cut by position: characters 0 to 7 are the ID, character 8 is skipped, and the
    // rest from 9 on fills the second column.
    QList<QStandardItem*> row = rowOf({text.left(8), text.mid(9), "0", QString::fromStdString(memo),
                                       QString::fromStdString(path)});
    row[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    all_.insertRow(0, row);
}

void SessionCatalogue::fillIdList(int id) {
    ids_.setHorizontalHeaderItem(0, new QStandardItem(idHeading(id)));
    // Removing the rows keeps the headings, which clear() would drop as well.
    ids_.removeRows(0, ids_.rowCount());
    const QString idText = QString::asprintf("%08d", id);
    // Inserting at 0 turns the order round: with C, B, A in the main list (C newest) the ID list
    // becomes A, B, C. selectLastIdRow() relies on this to find the newest recording at the end.
    for (int r = 0; r < all_.rowCount(); ++r) {
        if (all_.item(r, 0)->text().contains(idText)) {
            ids_.insertRow(0, rowOf({all_.item(r, 1)->text(), all_.item(r, 4)->text()}));
        }
    }
}

void SessionCatalogue::fillLengths() {
    for (int r = 0; r < all_.rowCount(); ++r) {
        QStandardItem* length = all_.item(r, 2);
        // A length already measured is kept, so a repeated call does not open that file again.
        if (length->text() != "0") continue;
        cv::VideoCapture file(all_.item(r, 4)->text().toStdString(), cv::CAP_ANY);
        length->setText(QString::fromStdString(
            lengthTextOf(file.get(cv::CAP_PROP_FRAME_COUNT), file.get(cv::CAP_PROP_FPS))));
    }
}

int SessionCatalogue::rowCount() const {
    return all_.rowCount();
}

void SessionCatalogue::selectLastIdRow() {
    if (ids_.rowCount() == 0) return;
    const QModelIndex last = ids_.index(ids_.rowCount() - 1, 0);
    idView_->setCurrentIndex(last);
    idView_->scrollTo(last);
}

}  // namespace tarvix
