/*
 * Lays frame pictures out in a fixed grid and paints an extra mark over the selected one. The
 * constructor sets the view up and installs the delegate, through which every item is then drawn:
 * first in the standard way, then, for a selected item, with a second picture and label on top.
 */
#include "motioneditor/motionpanel/frame_picture_list.h"

#include "motioneditor/motionpanel/frame_pictures.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace qor::motion
{

namespace
{

constexpr int kSpacingX = 130; // the pictures' pitch
constexpr int kSpacingY = 30;  // room under each picture for its label

// Adds the selection mark without asking whether the view has the focus, so the mark looks the
// same either way.
class SelectedPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // One item can be selected at a time, so the selected one is the first.
        if (!(option.state & QStyle::State_Selected)) return;
        // The option passed in lacks the item's own text and icon; initStyleOption fills them into
        // this copy.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* view = opt.widget;
        QStyle* style = view ? view->style() : nullptr;
        if (!style) return;
        // Asking the style for both rectangles keeps the overlay on the places where the base
        // class drew.
        const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, view);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
        const QPixmap picture = opt.icon.pixmap(opt.decorationSize);
        painter->save();
        painter->drawPixmap(iconRect.topLeft() + QPoint(1, 2), picture);
        // The label is centred in the text area. With a text area 130 wide at x 0 and a text 47
        // wide, width is 50 and x is 40; the adjust below then trims it to 48 wide at x 41.
        const int width = opt.fontMetrics.horizontalAdvance(opt.text) + 3;
        QRect label(textRect.x() + (textRect.width() - width) / 2, textRect.y(), width,
                    opt.fontMetrics.height() + 2);
        label.adjust(1, 1, -1, -1);
        // Taken from the Active group, so the colour does not turn grey when the window is
        // inactive.
        const QColor highlight = opt.palette.color(QPalette::Active, QPalette::Highlight);
        painter->fillRect(label, highlight);
        painter->setPen(QColor(0, 0, 255));
        painter->setBackground(highlight);
        painter->drawText(label, Qt::AlignLeft | Qt::AlignTop, opt.text);
        painter->restore();
    }
};

} // namespace

CFramePictureList::CFramePictureList(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(kFramePictureSize, kFramePictureSize));
    // Each cell is 130 x 158: the 128 picture plus 30 below it for the label.
    setGridSize(QSize(kSpacingX, kFramePictureSize + kSpacingY));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    // The delegate relies on there being one selected item at most.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::Box);
    // setItemDelegate takes no ownership; the list frees the delegate as its parent.
    setItemDelegate(new SelectedPictureDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &CFramePictureList::pictureDoubleClicked);
}

} // namespace qor::motion
