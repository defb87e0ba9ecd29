// For window tests that look at a label as a user does: whether it shows its one line of text
// whole, not cut at the top or the bottom by a label too low for the font (a Chinese fallback
// font draws higher than the Latin one the line is measured with).
//
//     for (QLabel* label : dialog->findChildren<QLabel*>())
//         EXPECT_TRUE(qor::testing::showsTextWhole(label)) << label->text().toStdString();
//
// Rules: user-interface thread; the label's text is plain and darker than its background.
#pragma once

#include <QImage>
#include <QLabel>

namespace qor::testing
{

namespace detail
{

// How many pixels of the picture are dark: the text's ink.
inline int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++ink;
    return ink;
}

} // namespace detail

// The label's picture holds as much ink as the same label shows with room to spare below. Only a
// top-aligned line keeps its place in a taller label, so other labels are taken as whole.
inline bool showsTextWhole(QLabel* label)
{
    if (!label || label->text().isEmpty() || !(label->alignment() & Qt::AlignTop)) return true;
    QLabel roomy(label->text());
    roomy.setFont(label->font());
    roomy.setPalette(label->palette());
    roomy.setAlignment(label->alignment());
    roomy.setIndent(label->indent());
    roomy.setMargin(label->margin());
    roomy.setContentsMargins(label->contentsMargins());
    roomy.setTextFormat(label->textFormat());
    roomy.resize(label->width(), label->height() + 2 * label->fontMetrics().height());
    return detail::inkOf(label->grab().toImage()) == detail::inkOf(roomy.grab().toImage());
}

} // namespace qor::testing
