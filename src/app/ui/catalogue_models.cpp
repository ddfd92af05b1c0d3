#include "app/ui/catalogue_models.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "catalogue/catalogue.h"
#include "util/legacy_text.h"

namespace tarvix {

class CatalogueListModel::Forwarder : public ListObserver {
  public:
    explicit Forwarder(CatalogueListModel& model) : model_(model) {}
    void rowsAboutToBeInserted(int first, int last) override {
        model_.beginInsertRows(QModelIndex(), first, last);
    }
    void rowsInserted() override { model_.endInsertRows(); }
    void rowsAboutToBeRemoved(int first, int last) override {
        emit model_.rowsAboutToGo(first, last);
        model_.beginRemoveRows(QModelIndex(), first, last);
    }
    void rowsRemoved() override { model_.endRemoveRows(); }
    void aboutToReset() override { model_.beginResetModel(); }
    void resetDone() override { model_.endResetModel(); }
    void cellChanged(int row, int column) override {
        const QModelIndex at = model_.index(row, column);
        emit model_.dataChanged(at, at, {Qt::DisplayRole});
    }
    void headingChanged(int column) override {
        emit model_.headerDataChanged(Qt::Horizontal, column, column);
    }

  private:
    CatalogueListModel& model_;
};

CatalogueListModel::CatalogueListModel(TableList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), forwarder_(std::make_unique<Forwarder>(*this)) {
    list_.addObserver(forwarder_.get());
}

CatalogueListModel::~CatalogueListModel() {
    list_.removeObserver(forwarder_.get());
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.rowCount();
}

int CatalogueListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.columnCount();
}

QVariant CatalogueListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_.rowCount() ||
        index.column() >= list_.columnCount()) {
        return {};
    }
    // The full text as the tooltip too: with the widths and font the
    // settings give, a cell may be cut, and two recordings of one day must
    // still be told apart.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // A field in Shift-JIS (a catalogue from the earlier Windows
        // system) shows decoded; the catalogue itself keeps its bytes.
        const std::string text = displayText(list_.cell(index.row(), index.column()));
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal =
            list_.rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    if (role == kCutAtStartRole) return list_.cutAtStart(index.column());
    if (role == kShorterFormsRole) {
        QStringList forms;
        const std::string text = list_.cell(index.row(), index.column());
        for (const std::string& form : list_.shorterForms(index.column(), text)) {
            forms << QString::fromUtf8(form.data(), static_cast<qsizetype>(form.size()));
        }
        return forms;
    }
    return {};
}

QVariant CatalogueListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= list_.columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(list_.heading(section));
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment horizontal =
            list_.rightAligned(section) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return {};
}

void CutCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = index.data(kCutAtStartRole).toBool() ? Qt::ElideLeft : Qt::ElideRight;
    if (option->rect.width() <= 0) return;  // a size asked for, not a cell drawn
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    // The style draws the text inside its rectangle less a margin each side.
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    const int room =
        style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget).width() -
        2 * margin;
    // Measured as the style cuts: in fractions of a pixel, which the whole
    // pixels of QFontMetrics round away.
    const QFontMetricsF metrics(option->font);
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; };
    if (fits(option->text)) return;
    const QStringList forms = index.data(kShorterFormsRole).toStringList();
    if (forms.isEmpty()) return;
    option->text = forms.back();  // cut, where even the shortest does not fit
    for (const QString& form : forms) {
        if (fits(form)) {
            option->text = form;
            return;
        }
    }
}

HeadingClickSort::HeadingClickSort(QTableView& allListView, Catalogue& catalogue,
                                   int inlineRowLimit)
    : view_(&allListView),
      catalogue_(catalogue),
      inlineRowLimit_(inlineRowLimit),
      poll_(new QTimer(this)),
      worker_("catalogue sort") {
    QHeaderView* header = allListView.horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &HeadingClickSort::click);
    // The worker's end is looked for, not posted: a post would need a
    // receiver that outlives a run left behind at exit.
    poll_->setInterval(15);
    connect(poll_, &QTimer::timeout, this, &HeadingClickSort::takeSorted);
}

HeadingClickSort::~HeadingClickSort() {
    if (running_ && view_) view_->unsetCursor();
}

void HeadingClickSort::click(int column) {
    std::optional<Catalogue::SortJob> job = catalogue_.startSort(column);
    if (!job) return;
    if (running_) {
        next_ = std::move(job);  // the sort under way is dropped when it ends
    } else if (static_cast<int>(job->rows.size()) <= inlineRowLimit_) {
        Catalogue::sortRows(*job);
        catalogue_.finishSort(std::move(*job));
    } else {
        run(std::move(*job));
    }
}

void HeadingClickSort::run(Catalogue::SortJob job) {
    running_ = std::make_shared<Catalogue::SortJob>(std::move(job));
    // The job alone: a run left behind at exit touches nothing else.
    worker_.start([job = running_] { Catalogue::sortRows(*job); });
    if (view_) view_->setCursor(Qt::BusyCursor);
    poll_->start();
}

void HeadingClickSort::takeSorted() {
    if (!running_ || !worker_.waitFinished(0)) return;
    Catalogue::SortJob done = std::move(*running_);
    running_.reset();
    if (next_) {
        // A later click: its job goes on, the one just done is dropped.
        Catalogue::SortJob job = std::move(*next_);
        next_.reset();
        run(std::move(job));
        return;
    }
    const int column = done.column;
    const bool descending = done.descending;
    if (!catalogue_.finishSort(std::move(done))) {
        run(catalogue_.sortJob(column, descending));
        return;
    }
    poll_->stop();
    if (view_) view_->unsetCursor();
}

}  // namespace tarvix
