// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-aware controls; see DBControls.h.
#include "platform/DBControls.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include "platform/Dataset.h"
#include "platform/Logging.h"
#include "platform/TextCase.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMouseEvent>

// Shows a query's current row in an edit and its visible fields in a grid, both following the data
// source's DataChange signal. In the grid, control runs both ways: followQuery turns the query's
// row into the current index, and currentChanged hands a row picked in the view back to the query.
// The following_ flag keeps the first path from setting off the second. The model stores no cell
// text but asks the query for it, and paintEvent has the visible rows fetched beforehand.
DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void DBEdit::setDataSource(DataSource *source, const QString &fieldName)
{
    source_ = source;
    fieldName_ = fieldName;
    connect(source, &DataSource::DataChange, this, &DBEdit::showValue);
    showValue();
}

void DBEdit::setCharCase(CharCase charCase)
{
    charCase_ = charCase;
    showValue();
}

int DBEdit::autoSizeHeight() const
{
    const int lineHeight = fontMetrics().height();
    const int systemLineHeight = QFontMetrics(QApplication::font()).height();
    // With a line height of 20 and a system line height of 16 this gives 20 + 4 + 4 = 28; a
    // smaller font of height 12 gives 12 + 3 + 4 = 19.
    return lineHeight + std::min(lineHeight, systemLineHeight) / 4 + 4;
}

void DBEdit::showValue()
{
    QString value;
    // Without an open query the value stays empty, so closing the query clears the edit.
    if (source_ && source_->DataSet() && source_->DataSet()->Active())
        value = source_->DataSet()->FieldByName(fieldName_)->AsString();
    const QString shown = charCase_ == CharCase::Upper ? upperCaseText(value) : value;
    if (shown != text())
        qCInfo(lcData).noquote() << objectName() << "shows" << shown;
    setText(shown);
    // setText leaves the cursor at the end, which would scroll a long value to its tail; position
    // 0 shows its beginning.
    setCursorPosition(0);
}

// The visible fields of the query as columns; the vertical header marks the current row.
class DBGridModel : public QAbstractTableModel
{
public:
    explicit DBGridModel(QObject *parent) : QAbstractTableModel(parent) {}

    // The columns are gathered once, here, as plain pointers to fields that the query owns. A
    // field added to the query later gets no column until this is called again.
    void setQuery(Query *query)
    {
        beginResetModel();
        query_ = query;
        columns_.clear();
        if (query_)
            for (const auto &field : query_->Fields())
                if (field->Visible())
                    columns_.push_back(field.get());
        endResetModel();
    }
    void resultChanged()
    {
        beginResetModel();
        endResetModel();
    }
    void currentRowChanged(int previous, int current)
    {
        // Either row can be -1, when nothing was or is current, and a previous row may lie beyond
        // a shorter result; such rows are skipped.
        for (int row : {previous, current})
            if (row >= 0 && row < rowCount())
                emit headerDataChanged(Qt::Vertical, row, row);
    }
    const std::vector<Field *> &columns() const { return columns_; }
    // The row that shows the indicator; -1 when none does.
    int indicatorRow() const { return query_ && query_->Active() ? query_->RecNo() : -1; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !query_ || !query_->Active() ? 0 : query_->RecordCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Hidden fields have no column, so a column number is not a field index: if field 0 is
        // hidden, column 0 reads field 1.
        return query_->value(index.row(), columns_[index.column()]->Index());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return query_ && section == query_->RecNo() ? QStringLiteral("▶") : QString();
        return {};
    }

private:
    Query *query_ = nullptr;
    std::vector<Field *> columns_;
};

namespace {

// The row indicator column. Every row shows the indicator or nothing, so the column is as
// wide as the first, the last and the current row need, not a measure of the first and last
// hundred rows that a new result would otherwise cost at every key.
class IndicatorHeader : public QHeaderView
{
public:
    IndicatorHeader(const DBGridModel *model, QWidget *parent) : QHeaderView(Qt::Vertical, parent), model_(model) {}

    QSize sizeHint() const override
    {
        if (count() == 0)
            return QHeaderView::sizeHint();
        QSize hint;
        for (int row : {0, count() - 1, model_->indicatorRow()})
            if (row >= 0 && row < count() && !isSectionHidden(row))
                hint = hint.expandedTo(sectionSizeFromContents(row));
        return hint;
    }

private:
    const DBGridModel *model_;
};

} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), model_(new DBGridModel(this))
{
    setVerticalHeader(new IndicatorHeader(model_, this));
    setModel(model_);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setShowGrid(false);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->hide();
    // The last column takes what is left, as the word column of a narrow grid should.
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(11);
}

void DBGrid::setDataSource(DataSource *source)
{
    source_ = source;
    model_->setQuery(source->DataSet());
    sizeSections();
    connect(source, &DataSource::DataChange, this, &DBGrid::followQuery);
    followQuery();
}

void DBGrid::followQuery()
{
    Query *query = source_ ? source_->DataSet() : nullptr;
    if (!query)
        return;
    // setCurrentIndex below calls currentChanged before it returns; the flag makes that call leave
    // the query alone, as the row came from there.
    following_ = true;
    if (model_->rowCount() != query->RecordCount() || !query->Active() || query->RecNo() < 0) {
        model_->resultChanged();
        // A new result resets the header's sections.
        sizeSections();
    }
    const QModelIndex previous = currentIndex();
    const int row = query->RecNo();
    if (row >= 0) {
        // With no current index the column is -1, so the first column is taken; otherwise the
        // column stays as it was.
        const QModelIndex index = model_->index(row, std::max(0, currentIndex().column()));
        setCurrentIndex(index);
        scrollTo(index);
    }
    model_->currentRowChanged(previous.row(), row);
    viewport()->update();
    following_ = false;
}

void DBGrid::sizeSections()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // A display width of 10 with digits 7 pixels wide gives 10 * 7 + 4 = 74 pixels. The last
    // column is stretched regardless of the width set here.
    for (int c = 0; c < int(model_->columns().size()); ++c)
        setColumnWidth(c, model_->columns()[c]->DisplayWidth() * digit + 4);
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        sizeSections();
}

void DBGrid::paintEvent(QPaintEvent *event)
{
    // The rows about to be painted come from the file in one window, not one at a time.
    Query *query = source_ ? source_->DataSet() : nullptr;
    if (query && model_->rowCount() > 0) {
        // rowAt gives -1 where no row lies. At the top that becomes row 0; at the bottom it means
        // the rows end above the viewport's edge, so the window runs to the last row.
        const int first = std::max(0, rowAt(0));
        const int last = rowAt(viewport()->height() - 1);
        query->fetchWindow(first, last < 0 ? model_->rowCount() - 1 : last);
    }
    QTableView::paintEvent(event);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid() || !source_ || !source_->DataSet())
        return;
    Query *query = source_->DataSet();
    // Must be read before setRecNo, which overwrites it.
    const int before = query->RecNo();
    query->setRecNo(current.row());
    // setRecNo has already run followQuery through DataChange, but by then the view's current
    // index was the new row, so that pass did not refresh the old row's header. This call clears
    // the indicator there.
    model_->currentRowChanged(before, current.row());
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

int DBEdit::textRoom() const
{
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    // The option is filled by hand to match how the edit draws itself, since the style works out
    // the contents from it; a frameless edit must pass a width of 0.
    option.lineWidth = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // A contents rectangle 120 pixels wide with text margins of 3 on each side leaves 114, and 110
    // once the inner gaps are taken off.
    return contents.width() - 2 * 2;
}
