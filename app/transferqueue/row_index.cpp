/*
 * Answers which row first holds a text by keeping a copy of the column's texts and a hash from
 * each non-empty text to its lowest row. Appends and edits reported by the model are applied to
 * both; other changes just mark them stale, and the next lookup of a non-empty key reads the
 * column anew. While stale, the change handlers return at once, since the rebuild will read
 * everything.
 */
#include "app/transferqueue/row_index.h"

#include <QAbstractItemModel>

RowIndex::RowIndex(QAbstractItemModel* model, int column, QObject* parent)
    : QObject(parent), m_model(model), m_column(column)
{
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // Rows under a valid parent are children of some cell and have no place in a
                // top-level index.
                if (!parent.isValid()) rowsAppended(first, last);
            });
    connect(model, &QAbstractItemModel::dataChanged, this, &RowIndex::textsChanged);
    // Anything that moves rows other than an append: rebuilt on the next lookup.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RowIndex::invalidate);
    connect(model, &QAbstractItemModel::rowsMoved, this, &RowIndex::invalidate);
    connect(model, &QAbstractItemModel::columnsInserted, this, &RowIndex::invalidate);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &RowIndex::invalidate);
    connect(model, &QAbstractItemModel::columnsMoved, this, &RowIndex::invalidate);
    connect(model, &QAbstractItemModel::layoutChanged, this, &RowIndex::invalidate);
    connect(model, &QAbstractItemModel::modelReset, this, &RowIndex::invalidate);
}

QString RowIndex::textAt(int row) const
{
    return m_model->index(row, m_column).data(Qt::DisplayRole).toString();
}

void RowIndex::rebuild()
{
    const int rows = m_model->rowCount();
    m_texts.clear();
    m_texts.reserve(rows);
    m_first.clear();
    m_first.reserve(rows);
    // Going down from the top, a text already in the hash is left alone, so the lowest row wins:
    // a, c, a gives a at 0 and c at 1.
    for (int r = 0; r < rows; ++r) {
        m_texts.push_back(textAt(r));
        if (!m_texts.back().isEmpty() && !m_first.contains(m_texts.back())) m_first.insert(m_texts.back(), r);
    }
    m_stale = false;
}

int RowIndex::find(const QString& key)
{
    // This scan reads the model itself, so it is right even while the index is stale, and leaves
    // it stale.
    if (key.isEmpty()) {
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (textAt(r).isEmpty()) return r;
        return -1;
    }
    if (m_stale) rebuild();
    const auto it = m_first.constFind(key);
    return it == m_first.constEnd() ? -1 : it.value();
}

void RowIndex::rowsAppended(int first, int last)
{
    if (m_stale) return;
    if (first != int(m_texts.size())) return invalidate(); // not at the end: rows below moved
    for (int r = first; r <= last; ++r) {
        m_texts.push_back(textAt(r));
        // Rows above keep an equal text of their own first.
        if (!m_texts.back().isEmpty() && !m_first.contains(m_texts.back())) m_first.insert(m_texts.back(), r);
    }
}

void RowIndex::textsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (m_stale || topLeft.parent().isValid() || m_column < topLeft.column() ||
        m_column > bottomRight.column())
        return;
    // A row beyond the copy means the copy lags behind the model, so patching it would go wrong.
    if (bottomRight.row() >= int(m_texts.size())) return invalidate();
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        QString text = textAt(r);
        QString& old = m_texts[size_t(r)];
        // A change may span several columns or leave the text as it was; then there is nothing to
        // move.
        if (text == old) continue;
        if (!old.isEmpty()) {
            const auto it = m_first.find(old);
            // The hash needs mending for the old text just when this row was its first holder.
            // With a, c, a and row 0 turning into c, a moves on to row 2 and c moves up from row 1
            // to row 0.
            if (it != m_first.end() && it.value() == r) {
                // The old text's next holder, if any, is now its first.
                int next = r + 1;
                while (next < int(m_texts.size()) && m_texts[size_t(next)] != old)
                    ++next;
                if (next < int(m_texts.size()))
                    it.value() = next;
                else
                    m_first.erase(it);
            }
        }
        if (!text.isEmpty()) {
            const auto it = m_first.find(text);
            if (it == m_first.end())
                m_first.insert(text, r);
            else if (it.value() > r)
                it.value() = r;
        }
        // Written last: old refers into m_texts and is the key for the search and the erase above.
        old = std::move(text);
    }
}
