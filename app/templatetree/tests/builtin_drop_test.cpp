// The shipped logic and voice templates dropped on a real flow chart (the shared library, as the
// main frame hands a template from the tree to it): each makes a box of its kind, and the user
// sets the box up in its own window.
#include "common/flowchart.h"
#include "common/testing/fake_flowchart_host.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "flowchart/records/flow_chart_records.h"
#include "flowchart/records/logic_payloads.h"
#include "uibase/resources.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qor::records;

namespace
{

// Ids of the boxes' windows and dialogs.
constexpr int kIfSetting = 16007;
constexpr int kIfValue = 10020;
constexpr int kForSetting = 16008;
constexpr int kForBegin = 10010;
constexpr int kForStep = 10017;
constexpr int kForEnd = 10018;
constexpr int kSwitchCases = 17001;
constexpr int kVoiceText = 16010;

// A file that cannot be opened gives an empty array, which drop() reports as a failure together
// with the path.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh flow chart control in a visible window. It drops one template, works the
// box's own widgets with simulated input, and checks the result in the data the chart writes out,
// not in the widgets.
class BuiltInDropTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        top.resize(900, 600);
        ASSERT_TRUE(CreateFlowControl(&control));
        ASSERT_TRUE(control->Create(&top, 0));
        control->GetCWnd()->setGeometry(top.rect());
        control->SetHost(&host);
        top.show();
        // Clicks and key presses need a window that is really on screen, so the set-up waits here
        // before it looks up the view.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
        view = control->GetCWnd()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and control may still be null then. The
        // release happens here, before the members top and host are destroyed, so the control
        // never outlives its parent window or its host.
        if (control) control->Release();
    }

    // Drops the shipped template on the chart view, as the frame does with what the tree read.
    void drop(const char* relative)
    {
        const QByteArray bytes = readAll(folder.realProgramDir() + "/" + relative);
        ASSERT_FALSE(bytes.isEmpty()) << relative;
        // Drop is given a screen position, so the point inside the viewport is mapped to global
        // coordinates first.
        const QPoint at = view->viewport()->mapToGlobal(QPoint(300, 200));
        ASSERT_TRUE(control->Drop(bytes.constData(), int(bytes.size()), &at, QString::fromUtf8(relative)));
        ASSERT_TRUE(control->IsModified());
    }

    // The one box of the chart's root page, as the chart writes it.
    CBaseBlock box()
    {
        // GetData hands over a buffer that the caller owns and frees with delete[], which is done
        // once readImage has finished with it.
        char* data = nullptr;
        int length = 0;
        control->GetData(&data, &length);
        FlowChartRecords chart;
        const bool read = chart.readImage(data, length);
        delete[] data;
        EXPECT_TRUE(read);
        const FlowPageRecord* root = chart.findPage(0);
        if (!root || root->boxes.size() != 1) {
            // ASSERT macros work only in functions returning void, so this records the failure and
            // returns a default box; the caller's own checks then run on that.
            ADD_FAILURE() << "not one box on the root page";
            return CBaseBlock();
        }
        // Returned by value because the chart it sits in is local. Each call to box() is therefore
        // a new snapshot, and a test must call it again after changing something.
        return *root->boxes.front();
    }

    // The settings window shown in the dropped box's node.
    QWidget* boxWindow()
    {
        // The first proxy with a widget is taken to be the box's window, which holds as long as a
        // test drops a single box. The result is null if the box shows no window.
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget())
                return proxy->widget();
        return nullptr;
    }

    // A click on a control of the box's window where the user sees it in the chart.
    void clickInChart(QWidget* control)
    {
        // The parameter hides the fixture's member of the same name. The control's centre is
        // mapped to its window, then through the proxy to the scene, and last to viewport pixels,
        // so that the click travels through the view as a real one does.
        QWidget* window = boxWindow();
        QGraphicsProxyWidget* proxy = window->graphicsProxyWidget();
        const QPointF scenePoint =
            proxy->mapToScene(QPointF(control->mapTo(window, control->rect().center())));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(scenePoint));
    }

    // Clicks the box's "Setting" button; the dialog it opens gets `fill` and OK.
    bool setUpInDialog(int settingId, const std::function<void(QDialog*)>& fill)
    {
        auto* setting = qobject_cast<QAbstractButton*>(qor::GetDlgItem(boxWindow(), settingId));
        EXPECT_NE(setting, nullptr);
        if (!setting) return false;
        bool opened = false;
        // The handler has to be in place before the click, because the dialog is modal and the
        // click does not return until it is closed. The captured locals are still alive at that
        // time.
        qor::testing::whenModalOpens<QDialog>([&](QDialog* dialog) {
            opened = true;
            // A fatal failure inside type() only leaves type(), so OK is still clicked and the
            // dialog does not stay open and block the test.
            fill(dialog);
            auto* ok = qobject_cast<QAbstractButton*>(qor::GetDlgItem(dialog, IDOK));
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
        clickInChart(setting);
        // Still false if the click opened no dialog, which the tests check for.
        return opened;
    }

    // Static, so the tests can call it from lambdas that capture nothing.
    static void type(QDialog* dialog, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(qor::GetDlgItem(dialog, id));
        ASSERT_NE(edit, nullptr) << id;
        // Selecting everything makes the typed text replace the field's old value instead of being
        // added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QWidget top;
    qor::testing::FakeFlowChartHost host;
    IQORFlowControl* control = nullptr;
    QGraphicsView* view = nullptr;
};

TEST_F(BuiltInDropTest, TheIfTemplateMakesAnIfBoxWhoseSettingDialogSetsItsValue)
{
    // An ASSERT inside drop() ends only drop(); this wrapper ends the test as well, so the checks
    // below never run on a chart without a box.
    ASSERT_NO_FATAL_FAILURE(drop("Layer/FlowLayer/logic/If.abc"));
    EXPECT_EQ(box().type, Logic);
    EXPECT_EQ(box().nameText(), QStringLiteral("If logic"));
    ASSERT_NE(boxWindow(), nullptr);
    EXPECT_TRUE(setUpInDialog(kIfSetting, [](QDialog* d) { type(d, kIfValue, QStringLiteral("7")); }));
    IfPayload payload;
    // The bytes are held in a local because read() gets a raw pointer and the box returned by
    // box() is gone at the end of this statement.
    const QByteArray data = box().boxData();
    ASSERT_TRUE(payload.read(data.constData(), int(data.size())));
    EXPECT_EQ(payload.value, QStringLiteral("7"));
    EXPECT_TRUE(box().ports.HasPortNamed(QStringLiteral("True")));
    EXPECT_TRUE(box().ports.HasPortNamed(QStringLiteral("False")));
}

TEST_F(BuiltInDropTest, TheForTemplateMakesAForBoxWhoseSettingDialogSetsItsCount)
{
    ASSERT_NO_FATAL_FAILURE(drop("Layer/FlowLayer/logic/For.abc"));
    EXPECT_EQ(box().type, Logic);
    EXPECT_EQ(box().nameText(), QStringLiteral("For logic"));
    ASSERT_NE(boxWindow(), nullptr);
    // Three different values are typed, so a dialog that mixed up begin, step and end would fail
    // the checks below.
    EXPECT_TRUE(setUpInDialog(kForSetting, [](QDialog* d) {
        type(d, kForBegin, QStringLiteral("1"));
        type(d, kForStep, QStringLiteral("2"));
        type(d, kForEnd, QStringLiteral("9"));
    }));
    ForPayload payload;
    const QByteArray data = box().boxData();
    ASSERT_TRUE(payload.read(data.constData(), int(data.size())));
    EXPECT_EQ(payload.begin, QStringLiteral("1"));
    EXPECT_EQ(payload.step, QStringLiteral("2"));
    EXPECT_EQ(payload.end, QStringLiteral("9"));
    EXPECT_TRUE(box().ports.HasPortNamed(QStringLiteral("Loop")));
}

TEST_F(BuiltInDropTest, TheSwitchTemplateMakesASwitchBoxWhoseCaseListAddsCases)
{
    ASSERT_NO_FATAL_FAILURE(drop("Layer/FlowLayer/logic/Switch.abc"));
    EXPECT_EQ(box().type, Logic);
    EXPECT_EQ(box().nameText(), QStringLiteral("Switch logic"));
    ASSERT_NE(boxWindow(), nullptr);
    auto* cases = qobject_cast<QListWidget*>(qor::GetDlgItem(boxWindow(), kSwitchCases));
    ASSERT_NE(cases, nullptr);
    EXPECT_TRUE(cases->isVisible());
    // Insert opens a new case; typed and entered, it becomes the box's case and port.
    cases->setFocus();
    QTest::keyClick(cases, Qt::Key_Insert);
    QLineEdit* field = nullptr;
    // The list's editor may appear only after events have been processed, so this waits up to 30
    // seconds and keeps the field it finds for the typing that follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (field = cases->findChild<QLineEdit*>()) != nullptr; }, 30000));
    QTest::keyClicks(field, QStringLiteral("left"));
    QTest::keyClick(field, Qt::Key_Return);
    // Reads the chart's data anew on every try, until the entered case has reached the box as a
    // port.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box().ports.HasPortNamed(QStringLiteral("left")); }, 30000));
    SwitchPayload payload;
    const QByteArray data = box().boxData();
    ASSERT_TRUE(payload.read(data.constData(), int(data.size())));
    // Compares the whole list, so the shipped template must bring no cases of its own.
    EXPECT_EQ(payload.cases, QStringList{QStringLiteral("left")});
    EXPECT_TRUE(box().ports.HasPortNamed(QStringLiteral("Default")));
}

TEST_F(BuiltInDropTest, TheSpeakTemplateMakesAVoiceBoxWhoseTextTheUserTypes)
{
    ASSERT_NO_FATAL_FAILURE(drop("Layer/FlowLayer/voice/Speak.abc"));
    EXPECT_EQ(box().type, Voice);
    EXPECT_EQ(box().nameText(), QStringLiteral("Voice input"));
    ASSERT_NE(boxWindow(), nullptr);
    auto* text = qobject_cast<QPlainTextEdit*>(qor::GetDlgItem(boxWindow(), kVoiceText));
    ASSERT_NE(text, nullptr);
    // This is the text stored in the shipped template, so a change to the template needs a change
    // here.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello,friend"));
    text->selectAll();
    // There is no OK button to press here: the typed text must reach the box's data directly.
    QTest::keyClicks(text, QStringLiteral("Good morning"));
    VoicePayload payload;
    const QByteArray data = box().boxData();
    ASSERT_TRUE(payload.read(data.constData(), int(data.size())));
    EXPECT_EQ(payload.kind, uint32_t(Input));
    EXPECT_EQ(payload.text, QStringLiteral("Good morning"));
}

} // namespace
