// What the strip's tests share: a host window with a strip connected to a notify that records
// every report in order, entries made from group records, and mouse events that hold the button.
#pragma once

#include "common/testing/program_folder.h"
#include "motioneditor/layoutstrip/layout_dlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace qor::motion::testing
{

// Turns a callback into one line of text, so a test can compare a whole sequence of reports with a
// list of strings. The line is the operation, then the numbers, then the name if there is one: a
// paste of entry 1 as entry 4 over 200 to 280 with the name wave reads "paste 4 200 280 1 wave".
class RecordingLayoutNotify : public IUIlayoutNotify
{
public:
    std::vector<std::string> calls;

    void OnSelectLayerBlock(int id) override { add("select", {id}); }
    void OnSimulationBlockInfo(int id) override { add("simulation", {id}); }
    void OnDragLayerBlock(int id, int start, int end) override { add("drag", {id, start, end}); }
    void OnExtrudeLayerBlock(int id, int start, int end) override { add("extrude", {id, start, end}); }
    void OnAddLayerBlockByDrag(int newId, int start, int end) override
    {
        add("addByDrag", {newId, start, end});
    }
    void OnAddLayerBlockByDbClick(int newId, int time, int zero) override
    {
        add("addByDbClick", {newId, time, zero});
    }
    void OnModifyLayerBlock(int id, int start, int end, QString name) override
    {
        add("modify", {id, start, end}, name);
    }
    void OnDeleteLayerBlock(int id) override { add("delete", {id}); }
    void OnSaveBlockInfo(int id) override { add("save", {id}); }
    void OnPasteLayerBlock(int newId, int start, int end, QString name, int sourceId) override
    {
        // The source id goes in with the numbers, ahead of the name, although the callback
        // receives it last.
        add("paste", {newId, start, end, sourceId}, name);
    }

private:
    void add(const char* op, std::vector<int> args, const QString& name = QString())
    {
        std::string call = op;
        for (int a : args)
            call += " " + std::to_string(a);
        // An empty name adds nothing, not even a trailing space, so the text does not show whether
        // a report carried an empty name or had none.
        if (!name.isEmpty()) call += " " + name.toStdString();
        calls.push_back(call);
    }
};

class LayoutStripTest : public qor::testing::UiTest
{
protected:
    LayoutStripTest()
    {
        host.resize(900, 80);
        strip = new CQORLayoutDlg(&host);
        EXPECT_TRUE(strip->Connect(&host, &notify));
        host.show();
    }
    ~LayoutStripTest() override
    {
        // Members are destroyed in reverse order of declaration, so notify goes before host.
        // Disconnecting here, while both still exist, ends the connection before the receiver of
        // the reports is gone.
        if (strip) strip->Disconnect();
    }

    // An entry from a group record of that time span.
    void addGroup(int id, int start, int end, const QString& name = QString())
    {
        qor::records::CActionBlockGroupManager group;
        group.id = id;
        group.startTime = start;
        group.endTime = end;
        // Without a name the entry gets one from its id, such as g3 for id 3, so an entry added
        // here does not have an empty name.
        group.setName(name.isEmpty() ? QString("g%1").arg(id) : name);
        EXPECT_TRUE(strip->AddBlock(&group));
    }
    // The entries as "id left right", in list order.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        for (const LayoutBlock& b : strip->Blocks())
            out.push_back(std::to_string(b.id) + " " + std::to_string(b.left) + " " +
                          std::to_string(b.right));
        return out;
    }

    // Mouse events as the window system sends them: moves and the release carry the held button.
    void send(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier, int y = 20)
    {
        const QPointF at(x, y);
        QMouseEvent event(type, at, strip->mapToGlobal(at), button, held, modifiers);
        // sendEvent delivers synchronously: the strip's handler has run by the time this returns,
        // and a test can look at calls right after it.
        QApplication::sendEvent(strip, &event);
    }
    void press(int x, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton, m);
    }
    void moveTo(int x, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton, m);
    }
    void release(int x, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton, m);
    }
    // One press, one move and one release: the strip sees a single jump from one position to the
    // other, with no positions between.
    void drag(int from, int to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(from, m);
        moveTo(to, m);
        release(to, m);
    }

    QWidget host;
    RecordingLayoutNotify notify;
    CQORLayoutDlg* strip = nullptr;
};

} // namespace qor::motion::testing
