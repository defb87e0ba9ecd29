/*
 * Places carousel pictures by arithmetic alone: fit the size, centre it, then shift by whole
 * widths.
 */
#include "actionlib/widgets/carousel_strip.h"

QSize FitPictureSize(QSize picture, QSize client)
{
    if (picture.width() <= 0 || picture.height() <= 0 || client.width() <= 0 || client.height() <= 0)
        return QSize();
    // Picture 400x200 in client 300x300: r is 2, s is 1, so the width rules and the size is
    // 300x150.
    const double r = double(picture.width()) / picture.height();
    const double s = double(client.width()) / client.height();
    if (r > s) return QSize(client.width(), int(client.width() / r));
    if (r < s) return QSize(int(client.height() * r), client.height());
    return client;
}

QRect CentredPictureRect(QSize picture, QSize client)
{
    return QRect((client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2,
                 picture.width(), picture.height());
}

QRect StripRect(const QRect& picture, int position, int current)
{
    // Position 3 with current 1 and width 300 lies 600 to the right.
    return picture.translated((position - current) * picture.width(), 0);
}
