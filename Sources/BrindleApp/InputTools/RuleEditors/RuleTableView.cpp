#include "BrindleApp/InputTools/RuleEditors/RuleTableView.h"

#include "BrindleApp/InputTools/RuleEditors/RuleTableColumns.h"
#include "BrindleApp/InputTools/RuleEditors/UnreadableRulesNotice.h"
#include "BrindleCore/InputTools/RuleTableModel.h"
#include "BrindleUI/Theme/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>

namespace {

// A header whose sections may each have a font of their own; the model, which knows no fonts,
// gives only the texts.
class RuleHeaderView final : public QHeaderView {
public:
    RuleHeaderView() : QHeaderView(Qt::Horizontal) {}
    QHash<int, QFont> fonts;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override {
        const auto font = fonts.constFind(logicalIndex);
        if (font != fonts.cend()) painter->setFont(*font);
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
    QSize sectionSizeFromContents(int logicalIndex) const override {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        const auto font = fonts.constFind(logicalIndex);
        if (font != fonts.cend()) {
            const QString text = model()->headerData(logicalIndex, orientation()).toString();
            size.setWidth(size.width() - fontMetrics().horizontalAdvance(text) +
                          QFontMetrics(*font).horizontalAdvance(text));
        }
        return size;
    }
};

} // namespace

RuleTableView::RuleTableView(RuleTableModel &model, int spareColumn, QWidget *parent)
    : QTableView(parent), model_(model) {
    setHorizontalHeader(new RuleHeaderView);
    setModel(&model);
    setPalette(Theme::Settings::palette());
    setFont(Theme::font(13));
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sideways by the pixel: a column wider than the table is read through, not jumped over.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(false);
    setWordWrap(false);
    setFocusPolicy(Qt::ClickFocus);
    // Tab goes from control to control, as in any form; the table's own Tab would move its
    // current cell and keep the keyboard in the field being typed into.
    setTabKeyNavigation(false);
    setMinimumHeight(200);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(34);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFont(Theme::font(12));
    RuleTableColumns::configure(*this, spareColumn);
    unreadableNotice_ = UnreadableRulesNotice::install(*this);

    // The cell controls are the table's Tab stops: one the keyboard reaches outside the shown part
    // of the table, sideways or below, is brought into view, or the focus would be nowhere to see.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !viewport()->isAncestorOf(now)) return;
        const QModelIndex cell = indexAt(now->mapTo(viewport(), now->rect().center()));
        if (cell.isValid()) scrollTo(cell);
    });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { openEditors(first, last); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { openEditors(0, model_.rowCount() - 1); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &RuleTableView::fitColumns);
    connect(&model, &QAbstractItemModel::dataChanged, this, &RuleTableView::fitColumns);
}

void RuleTableView::setColumnDelegate(int column, QAbstractItemDelegate *delegate) {
    setItemDelegateForColumn(column, delegate);
    if (!delegatedColumns_.contains(column)) delegatedColumns_ << column;
    openEditors(0, model_.rowCount() - 1);
}

void RuleTableView::openEditors(int first, int last) {
    for (int row = first; row <= last; ++row)
        for (const int column : std::as_const(delegatedColumns_))
            if (!isPersistentEditorOpen(model_.index(row, column))) openPersistentEditor(model_.index(row, column));
    fitColumns();
}

void RuleTableView::fitColumns() { RuleTableColumns::fit(*this); }

bool RuleTableView::viewportEvent(QEvent *event) {
    // The free-text column follows the width the table has, scroll bars come and go included.
    if (event->type() == QEvent::Resize) fitColumns();
    return QTableView::viewportEvent(event);
}

int RuleTableView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void RuleTableView::selectOnly(int row) {
    clearSelection();
    if (model_.isValidRow(row)) selectRow(row);
}

void RuleTableView::refreshRow(int row) {
    if (!model_.isValidRow(row)) return;
    for (const int column : std::as_const(delegatedColumns_)) {
        const QModelIndex index = model_.index(row, column);
        if (QWidget *editor = indexWidget(index)) itemDelegateForColumn(column)->setEditorData(editor, index);
    }
    fitColumns();
}

void RuleTableView::setHeaderFont(int column, const QFont &font) {
    static_cast<RuleHeaderView *>(horizontalHeader())->fonts.insert(column, font);
    fitColumns();
}

QWidget *RuleTableView::cellWidget(int row, int column) const {
    return model_.isValidRow(row) ? indexWidget(model_.index(row, column)) : nullptr;
}
