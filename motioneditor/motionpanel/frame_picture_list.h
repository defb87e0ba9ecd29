// The picture list of the motion panel: an icon view of 128 x 128 frame pictures whose selected
// picture stays marked when the list has no focus (its picture drawn again one pixel right and
// two down, its label on the highlight colour in blue).
#pragma once

#include <QListWidget>

namespace qor::motion
{

class CFramePictureList : public QListWidget
{
    Q_OBJECT

public:
    explicit CFramePictureList(QWidget* parent = nullptr);

signals:
    // A double click on a picture (not on empty space).
    void pictureDoubleClicked(QListWidgetItem* item);
};

} // namespace qor::motion
