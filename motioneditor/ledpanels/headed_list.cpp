/*
 * Lays a label over the top of a list widget as a fixed heading. The label is a child of the list
 * itself, not of its viewport, so scrolling never moves it, and the viewport's top margin keeps
 * the rows below it.
 */
#include "motioneditor/ledpanels/headed_list.h"

#include <QLabel>
#include <QResizeEvent>

namespace qor::motion
{

CHeadedListWidget::CHeadedListWidget(QWidget* parent) : QListWidget(parent), m_header(new QLabel(this))
{
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::Button);
    m_header->setForegroundRole(QPalette::ButtonText);
    m_header->setFrameShape(QFrame::StyledPanel);
    m_header->setIndent(4);
    m_header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setViewportMargins(0, m_header->fontMetrics().height() + 8, 0, 0);
    placeHeader();
}

void CHeadedListWidget::setHeaderText(const QString& text)
{
    m_header->setText(text);
}

QString CHeadedListWidget::headerText() const
{
    return m_header->text();
}

void CHeadedListWidget::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    placeHeader();
}

void CHeadedListWidget::placeHeader()
{
    const int frame = frameWidth();
    const int height = m_header->fontMetrics().height() + 8;
    // The height must equal the top margin set in the constructor: a taller label would cover the
    // first row, a shorter one would leave a gap.
    m_header->setGeometry(frame, frame, width() - 2 * frame, height);
}

} // namespace qor::motion
