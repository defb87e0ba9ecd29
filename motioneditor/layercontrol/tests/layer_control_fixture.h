// The layer-control column in a host window, speaking to a mock editor layout, with the language
// texts and the resource library of a test program folder.
#pragma once

#include "common/motion_editor.h"
#include "common/testing/program_folder.h"
#include "motioneditor/layercontrol/layer_control.h"
#include "motioneditor/layercontrol/layer_control_manager.h"
#include "motioneditor/layercontrol/layer_control_tools_dlg.h"
#include "motioneditor/layercontrol/layer_rows.h"
#include "motioneditor/testing/mock_layer_control.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gmock/gmock.h>

#include <initializer_list>

namespace qor::motion::testing
{

// Whether the button shows that icon of the resource library at 16 x 16 pixels.
inline bool showsIcon(QToolButton* button, UINT iconId)
{
    if (!button) return false;
    const QImage shown = button->icon().pixmap(16, 16).toImage();
    const QImage wanted = qor::loadIcon(iconId).pixmap(16, 16).toImage();
    return !wanted.isNull() && shown == wanted;
}

class LayerControlTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        host.resize(400, 300);
        column = new CUILayerControl;
        ASSERT_TRUE(column->Create(&host, &events));
        column->GetCWnd()->setGeometry(0, 0, 100, 300);
        host.show();
    }
    void TearDown() override
    {
        if (column) column->Release();
    }

    void addRows(std::initializer_list<int> types)
    {
        for (int type : types)
            ASSERT_TRUE(column->AddLayerControl(type)) << type;
    }
    CUILayerControlManager* rows() const { return column->RowManager(); }
    // The listed types, in order.
    std::vector<int> rowTypes() const
    {
        std::vector<int> types;
        for (int i = 0; i < rows()->RowCount(); ++i)
            types.push_back(rows()->RowAt(i)->GetType());
        return types;
    }
    CUIDataLayerControl* dataRow(int type) const
    {
        return dynamic_cast<CUIDataLayerControl*>(rows()->RowOfType(type));
    }
    QWidget* rulerRow() const
    {
        IUILayerControl* row = rows()->RowOfType(LAYER_TIME_RULER);
        return row ? row->GetCWnd() : nullptr;
    }
    // The user presses a row's play (or stop) button.
    void pressPlay(int type) const { QTest::mouseClick(dataRow(type)->PlayButton(), Qt::LeftButton); }
    void pressDelete(int type) const { QTest::mouseClick(dataRow(type)->DeleteButton(), Qt::LeftButton); }

    QWidget host;
    ::testing::NiceMock<MockILayerControlEvent> events;
    CUILayerControl* column = nullptr;
};

} // namespace qor::motion::testing
