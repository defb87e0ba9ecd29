// Another program on the same display for the box clipboard's test: pastes the clipboard's box
// into a new chart at (5, 5) and prints the chart's image in hexadecimal, or "none".
#include "flowchart/boxclipboard/box_clipboard.h"
#include "flowchart/chartmodel/testing/fake_block_windows.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    qor::flow::testing::FakeBlockWindows windows;
    qor::flow::ChartModel model(&windows);
    const int32_t id = qor::flow::pasteBox(model, 0, {5, 5});
    std::printf("%s\n", id ? model.writeImage().toHex().constData() : "none");
    return 0;
}
