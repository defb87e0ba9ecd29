// The layer-control column and the add-layer dialog as a user sees them, in real windows under
// Xvfb, in both languages: five rows with the eyes layer playing (stop icon, its delete button
// and the ruler's row disabled), and the dialog with two of three types ticked. Pictures go to
// build/screenshots/motioneditor/.
#include "layer_control_fixture.h"

#include "common/testing/when_modal.h"
#include "motioneditor/layercontrol/add_layer_dlg.h"
#include "uibase/language.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::Return;

namespace
{

// Saves pictures of the column and the add-layer dialog, and measures whether the row names fit
// into their labels. The language is chosen before the rows are made, then the window is exposed,
// and only then is anything grabbed or measured. LayerRowNameTest runs its check once per
// language, while the larger-font test changes the application font with the rows already up.
// Pictures go through shotPath, which creates the folder first; mkpath also succeeds when the
// folder is already there.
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
        // Just large enough for the whole column: five rows of 20 pixels take 100, and the
        // 22-pixel tools strip fits below them within the 150.
        host.resize(100, 150);
        column->GetCWnd()->setGeometry(0, 0, 100, 150);
        addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED, LAYER_MUSIC});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        pressPlay(LAYER_EYES_LED);
        // Runs the event loop once so that pending layout and paint work is done before the grab.
        QTest::qWait(0);
        EXPECT_TRUE(host.grab().save(shotPath(file)));
    }

    void shootDialog(const QStringList& names, const QString& file)
    {
        // Defaults, not expectations, since only the look of the dialog counts here. The names
        // belong to types 2, 3 and 4 in that order, so three of them must be passed.
        ON_CALL(events, GetMissingLayerTypes).WillByDefault(MissingLayerTypes({2, 3, 4}));
        ON_CALL(events, GetLayerName(2)).WillByDefault(Return(names[0]));
        ON_CALL(events, GetLayerName(3)).WillByDefault(Return(names[1]));
        ON_CALL(events, GetLayerName(4)).WillByDefault(Return(names[2]));
        // Stays false when no dialog opens or the picture cannot be written, and the check after
        // the click then fails.
        bool saved = false;
        qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            auto* list = qobject_cast<QListWidget*>(qor::GetDlgItem(dialog, CAddLayerDlg::IDC_LIST_LAYERS));
            // The states are set directly; ticking with the mouse is a matter for the add-layer
            // tests.
            list->item(0)->setCheckState(Qt::Checked);
            list->item(2)->setCheckState(Qt::Checked);
            saved = dialog->grab().save(shotPath(file));
            // Ends the modal loop, without which the click below would not return.
            dialog->reject();
        });
        QTest::mouseClick(column->ToolsStrip()->AddButton(), Qt::LeftButton);
        EXPECT_TRUE(saved);
    }
};

// Holds the key of the name, not its text, because the expected text depends on the language of
// the run.
struct RowName {
    int type;
    int labelId;
    const char* key;
};
constexpr RowName kRowNames[] = {{LAYER_MOTION, 18030, "ID_TEXT_MOTION_LAYER"},
                                 {LAYER_EYES_LED, 18031, "ID_TEXT_EYE_LAYER"},
                                 {LAYER_EARS_LED, 18032, "ID_TEXT_EARS_LAYER"},
                                 {LAYER_MUSIC, 18033, "ID_TEXT_MUSIC_LAYER"}};

class LayerRowNameTest : public LayerControlScreenshotTest, public ::testing::WithParamInterface<int>
{
protected:
    // The column already exists when the language changes, so the tests must call showRows() to
    // get rows with texts in the language under test.
    void SetUp() override
    {
        LayerControlScreenshotTest::SetUp();
        folder.useLanguage(GetParam());
    }
    void showRows()
    {
        column->RemoveAllLayerControls();
        addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED, LAYER_MUSIC});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QLabel* nameOf(const RowName& row) const
    {
        return qobject_cast<QLabel*>(qor::GetDlgItem(dataRow(row.type)->GetCWnd(), row.labelId));
    }
    // The name is drawn whole inside its label, which ends before the delete button starts.
    void expectNameClearOfTheButton(const RowName& row) const
    {
        QLabel* label = nameOf(row);
        ASSERT_NE(label, nullptr) << row.key;
        // Measures the text the label holds now. A name already cut to fit would pass this too, so
        // the test also compares the text with the full name.
        const int drawn = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(drawn, label->contentsRect().width()) << row.key << " " << label->text().toStdString();
        // QRect::right() is left + width - 1, so "less than" still accepts a label that touches
        // the button: one from 10 with width 30 ends at 39, and a button at 40 passes.
        EXPECT_LT(label->geometry().right(), dataRow(row.type)->DeleteButton()->geometry().left()) << row.key;
    }
};

TEST_P(LayerRowNameTest, NameFitsWholeBeforeTheDeleteButton_RanUnderIt)
{
    showRows();
    for (const RowName& row : kRowNames) {
        expectNameClearOfTheButton(row);
        EXPECT_EQ(nameOf(row)->text(), language_loadstringa(row.key)) << row.key; // nothing cut
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayerRowNameTest,
                         ::testing::Values(qor::kLanguageEnglish, qor::kLanguageChinese),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and a word tells more in a test report than the language number.
                             return std::string(info.param == qor::kLanguageEnglish ? "English" : "Chinese");
                         });

TEST_F(LayerControlScreenshotTest, NameTooWideForALargerDesktopFontEndsInAnEllipsisWithTheWholeNameAsTooltip)
{
    // The application font is shared by the whole process. The destructor puts it back even when a
    // failed ASSERT leaves the test early, so later tests do not measure with the larger one.
    struct KeepFont {
        const QFont saved = QApplication::font();
        ~KeepFont() { QApplication::setFont(saved); }
    } keepFont;
    addRows({LAYER_TIME_RULER, LAYER_MOTION, LAYER_EYES_LED, LAYER_EARS_LED, LAYER_MUSIC});
    host.resize(100, 150);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The desktop's font grows while the rows are up: "Motion" no longer fits.
    QFont larger = keepFont.saved;
    // A font of 10 points becomes 14.
    larger.setPointSizeF(keepFont.saved.pointSizeF() * 1.4);
    QApplication::setFont(larger);
    // Lets the rows handle the font change before their labels are measured.
    QTest::qWait(0);
    for (const RowName& row : kRowNames) {
        auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(dataRow(row.type)->GetCWnd(), row.labelId));
        ASSERT_NE(label, nullptr) << row.key;
        const QString name = language_loadstringa(row.key);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << row.key;
        // A name that still fits must be shown whole and needs no tooltip. Motion may not end up
        // here, which ensures that the branch for cut names runs at least once.
        if (label->text() == name) {
            EXPECT_TRUE(label->toolTip().isEmpty()) << row.key;
            EXPECT_NE(row.type, LAYER_MOTION);
        } else {
            // U+2026 is the single ellipsis character. Dropping it must leave the start of the
            // name: "Mot…" gives "Mot", with which "Motion" begins.
            EXPECT_EQ(label->text().back(), QChar(0x2026)) << row.key;
            EXPECT_TRUE(name.startsWith(label->text().chopped(1))) << row.key;
            EXPECT_EQ(label->toolTip(), name) << row.key;
        }
    }
    EXPECT_TRUE(host.grab().save(shotPath(QStringLiteral("layer_control_larger_font_en.png"))));
}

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
    // The dialog gets its names from the mock, so they are loaded here, after the language switch.
    // Their keys are not the ones the row labels use.
    shootDialog({language_loadstringa("IDS_EYES_LAYER"), language_loadstringa("IDS_EAR_LAYER"),
                 language_loadstringa("IDS_MUSIC_LAYER")},
                QStringLiteral("add_layer_zh.png"));
}

} // namespace
