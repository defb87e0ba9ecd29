// The arithmetic of the picture carousel (image_browser.h), without widgets: the picture's size
// in the browser, the horizontal strip the pictures form around the current one, and the order
// of the strip after a step.
#pragma once

#include <QRect>
#include <QSize>

#include <deque>

// The picture's own size fitted into the client area with its aspect kept: the full width when
// the picture is relatively wider, else the full height (truncated). Empty while the picture or
// the client area has no extent: there is nothing to lay out then.
QSize FitPictureSize(QSize picture, QSize client);

// A picture of that size centred in the client area.
QRect CentredPictureRect(QSize picture, QSize client);

// Where the picture at position `position` of the strip lies when the one at `current` fills
// `picture`: one picture width to the side per position.
QRect StripRect(const QRect& picture, int position, int current);

// One step of the carousel over the strip's order (any element type). direction < 0 goes to the
// next picture, > 0 to the previous one, 0 stays. Past either end the strip wraps: the picture
// at the other end moves over and becomes the current one, and `current` stays at that end.
template <class T> void StepCarousel(std::deque<T>& order, int& current, int direction)
{
    if (order.empty() || direction == 0) return;
    const int last = int(order.size()) - 1;
    if (direction < 0) {
        if (current >= last) {
            order.push_back(order.front());
            order.pop_front();
            current = last;
        } else {
            ++current;
        }
    } else {
        if (current <= 0) {
            order.push_front(order.back());
            order.pop_back();
            current = 0;
        } else {
            --current;
        }
    }
}
