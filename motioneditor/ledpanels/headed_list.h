// A one-column list with a heading above its rows, as the layer panels show their groups and
// blocks. The heading stays in place while the rows scroll. Window thread only.
#pragma once

#include <QListWidget>

class QLabel;

namespace qor::motion
{

class CHeadedListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit CHeadedListWidget(QWidget* parent = nullptr);

    void setHeaderText(const QString& text);
    QString headerText() const;
    QLabel* header() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeHeader();

    QLabel* m_header;
};

} // namespace qor::motion
