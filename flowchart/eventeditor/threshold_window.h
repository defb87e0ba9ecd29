// The threshold windows of the event handlers (templates 19001 and 19003 of the resource library):
// "距离前方障碍小于" [distance] "时(CM)触发". The distance edit (19002) takes digits only, at most
// nine of them, so that every distance typed is the number stored; it shows "1000" when made and
// gets "1000" back whenever it loses the focus while empty. Enter and Escape do nothing here.
//
// Rules: user-interface thread only; a child of the event editor's main dialog.
#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;

namespace qor::events
{

class CEventThresholdWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDC_EDIT_DISTANCE = 19002;
    static constexpr int kMaxDigits = 9;
    static constexpr int kDefaultDistance = 1000;

    bool isBuilt() const { return m_edit != nullptr; }
    QLineEdit* distanceEdit() const { return m_edit; }
    // The edit's text as a number; the default distance while the edit is empty.
    int32_t distance() const;
    void setDistance(int32_t distance);

protected:
    // Builds the template and relabels the two labels from the language texts of the moment.
    CEventThresholdWindow(unsigned templateId, int lessThanId, int triggerId, const char* triggerText,
                          QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The labels fit their texts in either language: label, edit and label follow each other.
    void layOutRow(int lessThanId, int triggerId);

    QLineEdit* m_edit = nullptr;
};

class CEventHandlerInfrareUIDlg : public CEventThresholdWindow
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 19001;
    static constexpr int IDC_STATIC_LESS_THAN = 10184;
    static constexpr int IDC_STATIC_TRIGGER = 10185;
    explicit CEventHandlerInfrareUIDlg(QWidget* parent);
};

class CEventHandlerSonarUIDlg : public CEventThresholdWindow
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 19003;
    static constexpr int IDC_STATIC_LESS_THAN = 10186;
    static constexpr int IDC_STATIC_TRIGGER = 10187;
    explicit CEventHandlerSonarUIDlg(QWidget* parent);
};

} // namespace qor::events
