#include "app/ui/catalogue_views.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace tarvix {
namespace {

// Each cell cut at its own end; a row that goes takes the selection with it.
// Left alone, a view moves the selection to the next row while the removal
// runs: that row is drawn selected although nothing was shown for it, and a
// click on it changes nothing. Cleared here, before the view hears of the
// removal, nothing is selected until the examiner picks a row.
void attach(QTableView* view, CatalogueListModel& model) {
    view->setModel(&model);
    view->setItemDelegate(new CutCellDelegate(view));
    QObject::connect(&model, &CatalogueListModel::rowsAboutToGo, view, [view](int first, int last) {
        QItemSelectionModel* selection = view->selectionModel();
        const auto goes = [&](int row) { return row >= first && row <= last; };
        bool selectedRowGoes = goes(selection->currentIndex().row());
        for (const QModelIndex& index : selection->selectedRows()) {
            selectedRowGoes = selectedRowGoes || goes(index.row());
        }
        if (selectedRowGoes) selection->clear();
    });
}

// A catalogue list as a table. Home and End go to the first and the last
// row, as in a list (a table would go to the first and last column of the
// row), and every row stays one line of the list font high as the font (a
// setting) changes.
class CatalogueTableView : public QTableView {
  public:
    explicit CatalogueTableView(QWidget* parent) : QTableView(parent) { followFont(); }

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }
    void changeEvent(QEvent* event) override {
        QTableView::changeEvent(event);
        if (event->type() == QEvent::FontChange) followFont();
    }

  private:
    // The height the delegate asks for a line of text: what a tree's rows
    // were, so the lists look and click as they always did.
    void followFont() {
        QStyleOptionViewItem line;
        line.initFrom(this);
        line.font = font();
        line.fontMetrics = fontMetrics();
        line.features = QStyleOptionViewItem::HasDisplay;
        line.text = QStringLiteral("0");
        const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), this);
        verticalHeader()->setDefaultSectionSize(size.height());
    }
};

}  // namespace

QTableView* createCatalogueListView(QWidget* window, const char* name) {
    // A table, not a tree: a tree keeps an item of 40 bytes for every row
    // and lays all of them out again after a reset, an insert or a removal
    // (tens of megabytes and of milliseconds at a million rows); a table
    // keeps 8 bytes a row in its row header and lays out nothing.
    auto* view = new CatalogueTableView(window);
    view->setObjectName(name);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->setTabKeyNavigation(false);  // Tab leaves the list, as in the other controls
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row as high as a line of text, fixed: the view never asks a
    // million rows for their size, so a reset or a scroll costs the rows in
    // view only.
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = view->horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);  // the all list's sort makes its own clickable
    // Where a cut cell loses its text is the catalogue's choice, per
    // column (CatalogueViews gives each list its cutting delegate).
    columns->setStretchLastSection(false);  // widths go back to key 13 as they are
    columns->setMinimumSectionSize(0);
    // The selected row stays visible while another control has the focus.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
    return view;
}

CatalogueViews::CatalogueViews(const ProgramFolder& programFolder, LengthProbe& lengthProbe,
                               QTableView* allList, QTableView* idList, QTableView* referenceList)
    : CatalogueStore(programFolder, lengthProbe),
      idView_(idList),
      all_(catalogue().allList()),
      ids_(catalogue().idList()),
      references_(catalogue().referenceList()),
      headingSort_(*allList, catalogue()) {
    attach(allList, all_);
    attach(idList, ids_);
    attach(referenceList, references_);
}

void CatalogueViews::selectLastIdRow() {
    const int rows = ids_.rowCount();
    if (rows == 0) return;
    const QModelIndex last = ids_.index(rows - 1, 0);
    idView_->setCurrentIndex(last);
    idView_->scrollTo(last);
}

}  // namespace tarvix
