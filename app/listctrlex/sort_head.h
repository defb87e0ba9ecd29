// The extended list's column header. It draws its sections the default way; a section marked
// owner-drawn is painted by the header itself (face colour, the heading inset by two spaces,
// and a small sort arrow on the sort column). The list marks no section owner-drawn and keeps
// the sort column at -1, so the header looks like any other.
#pragma once

#include <QHeaderView>

#include <set>

namespace ListCtrlEx
{

class CListCtrlExSortHead : public QHeaderView
{
    Q_OBJECT

public:
    explicit CListCtrlExSortHead(QWidget* parent = nullptr);

    int sortColumn() const { return m_sortColumn; }
    int ascending() const { return m_ascending; }
    void setSortColumn(int column, int ascending);

    void setOwnerDrawn(int section, bool ownerDrawn);
    bool isOwnerDrawn(int section) const { return m_ownerDrawn.count(section) != 0; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void paintOwnerDrawn(QPainter* painter, const QRect& rect, int logicalIndex) const;

    int m_sortColumn = -1;
    int m_ascending = 0;
    int m_pressed = -1;
    std::set<int> m_ownerDrawn;
};

} // namespace ListCtrlEx
