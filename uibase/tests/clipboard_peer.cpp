// Another program on the same display, for the clipboard tests:
//   clipboard_peer get NAME        prints the bytes of format NAME in hexadecimal, or "none"
//   clipboard_peer put NAME HEX    puts the bytes on the clipboard, prints "ready", and serves
//                                  them until its input closes
#include "uibase/clipboard.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "get") {
        const std::optional<QByteArray> bytes = qor::getClipboardData(args[2]);
        std::printf("%s\n", bytes ? bytes->toHex().constData() : "none");
        return 0;
    }
    if (args.size() == 4 && args[1] == "put") {
        if (!qor::setClipboardData(args[2], QByteArray::fromHex(args[3].toLatin1()))) return 1;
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
        return app.exec();
    }
    return 2;
}
