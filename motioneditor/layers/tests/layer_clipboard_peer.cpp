// Another program on the same display with a motion layer of its own, for the clipboard tests:
//   layer_clipboard_peer copy        a group "wave" [0, 10) of two blocks copied from its layer;
//                                    prints "ready" and serves the clipboard until its input closes
//   layer_clipboard_peer paste CELL  pastes the clipboard's group at CELL into its empty layer and
//                                    prints "start end name blocks", or "none"
#include "motioneditor/layers/layer_common_impl.h"
#include "motioneditor/testing/fake_layer_manager.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace
{

// A motion band without an option panel.
class PeerLayer : public qor::motion::CUILayerCommonImpl
{
public:
    QString GetName() override { return QStringLiteral("motion"); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    qor::motion::testing::FakeLayerManager manager;
    PeerLayer layer;
    layer.SetLayerUIEvent(&manager);
    layer.Init(manager.GetCWnd());
    manager.attach(&layer);
    int rc = 2;
    if (args.size() == 2 && args[1] == "copy") {
        auto* group = new qor::motion::CActionBlockGroupManager;
        group->id = 1;
        group->setName(QStringLiteral("wave"));
        for (int run : {4, 6}) {
            auto* block = new qor::motion::CActionBlockData;
            block->id = group->NewBlockId();
            block->runTime = run;
            group->AddBlock(block);
        }
        group->RecalcEndTime();
        layer.GetBlockDataManager()->AddGroup(group);
        layer.OnLButtonDown(1);
        if (!layer.CopySelectedGroup()) {
            rc = 1;
        } else {
            QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(&input, &QSocketNotifier::activated, [&] {
                char c;
                if (read(STDIN_FILENO, &c, 1) <= 0) app.quit();
            });
            // Ready once the event loop runs, which has sent the claim on the clipboard to the server.
            QTimer::singleShot(0, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
            rc = app.exec();
        }
    } else if (args.size() == 3 && args[1] == "paste") {
        if (layer.PasteGroupAt(args[2].toInt())) {
            const qor::motion::CActionBlockGroupManager* g = layer.GetBlockDataManager()->GroupAt(0);
            std::printf("%d %d %s %d\n", g->startTime, g->endTime, qPrintable(g->name()), g->BlockCount());
        } else {
            std::printf("none\n");
        }
        rc = 0;
    }
    layer.Release();
    return rc;
}
