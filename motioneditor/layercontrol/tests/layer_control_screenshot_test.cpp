// The layer-control column and the add-layer dialog as a user sees them, in real windows under
// Xvfb, in both languages: five rows with the eyes layer playing (stop icon, its delete button
// and the ruler's row disabled), and the dialog with two of three types ticked. Pictures go to
// build/screenshots/motioneditor/.
#include "layer_control_fixture.h"

#include "common/testing/when_modal.h"
#include "motioneditor/layercontrol/add_layer_dlg.h"
#include "platform/uibase/language.h"

#include <QDialog>
#include <QDir>
#include <QListWidget>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::Return;

namespace
{

QString shotPath(const QString& file)
{
    EXPECT_TRUE(QDir().mkpath(QStringLiteral(MOTION_SCREENSHOT_DIR)));
    return QStringLiteral(MOTION_SCREENSHOT_DIR "/") + file;
}

class LayerControlScreenshotTest : public LayerControlTest
{
protected:
    void shootColumn(const QString& file)
    {
        // Made after the language is chosen: the rows take their texts as they start.
        column->RemoveAllLayerControls();
        host.resize(100, 150);
        column->GetCWnd()->setGeometry(0, 0, 100, 150);
        addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED, LAYER_MUSIC});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        pressPlay(LAYER_EYES_LED);
        QTest::qWait(0);
        EXPECT_TRUE(host.grab().save(shotPath(file)));
    }

    void shootDialog(const QStringList& names, const QString& file)
    {
        ON_CALL(events, GetMissingLayerTypes).WillByDefault(MissingLayerTypes({2, 3, 4}));
        ON_CALL(events, GetLayerName(2)).WillByDefault(Return(names[0]));
        ON_CALL(events, GetLayerName(3)).WillByDefault(Return(names[1]));
        ON_CALL(events, GetLayerName(4)).WillByDefault(Return(names[2]));
        bool saved = false;
        qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            auto* list = qobject_cast<QListWidget*>(qor::GetDlgItem(dialog, CAddLayerDlg::IDC_LIST_LAYERS));
            list->item(0)->setCheckState(Qt::Checked);
            list->item(2)->setCheckState(Qt::Checked);
            saved = dialog->grab().save(shotPath(file));
            dialog->reject();
        });
        QTest::mouseClick(column->ToolsStrip()->AddButton(), Qt::LeftButton);
        EXPECT_TRUE(saved);
    }
};

TEST_F(LayerControlScreenshotTest, English)
{
    shootColumn(QStringLiteral("layer_control_en.png"));
    shootDialog({QStringLiteral("Eyes LED"), QStringLiteral("Ears LED"), QStringLiteral("Music")},
                QStringLiteral("add_layer_en.png"));
}

TEST_F(LayerControlScreenshotTest, Chinese)
{
    folder.useLanguage(qor::kLanguageChinese);
    shootColumn(QStringLiteral("layer_control_zh.png"));
    shootDialog({language_loadstringa("IDS_EYES_LAYER"), language_loadstringa("IDS_EAR_LAYER"),
                 language_loadstringa("IDS_MUSIC_LAYER")},
                QStringLiteral("add_layer_zh.png"));
}

} // namespace
