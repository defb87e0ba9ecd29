// The first row whose text in one column equals a key, for a model that keeps many rows: the
// transfer queue finds a file's row on every progress report. The index follows the model's
// signals, so lookups cost the same however many rows there are, and answers exactly what a
// scan from the top would.
//
// Rules:
// - The model's thread only; the model must outlive the index.
// - Rows appended at the end and text changes keep the index; any other change of the rows
//   (removal, sort, reset, columns) makes it rebuild once, on the next lookup.
// - The empty text is not indexed: looking it up scans the rows.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class QAbstractItemModel;
class QModelIndex;

class RowIndex : public QObject
{
    Q_OBJECT

public:
    RowIndex(QAbstractItemModel* model, int column, QObject* parent = nullptr);

    // The first row from the top whose text in the column equals key exactly; -1 when none.
    int find(const QString& key);

private:
    QString textAt(int row) const;
    void invalidate() { m_stale = true; }
    void rebuild();
    void rowsAppended(int first, int last);
    void textsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QAbstractItemModel* m_model;
    int m_column;
    bool m_stale = true;
    std::vector<QString> m_texts; // the column's text of every row, as the index last saw it
    QHash<QString, int> m_first;  // text -> first row holding it
};
