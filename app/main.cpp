// ActionStudio: the program.
#include "app/orvel_robot_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setApplicationName(QStringLiteral("ActionStudio"));
    QApplication application(argc, argv);

    // Built after QApplication, because fromProcess reads the arguments and program path from it.
    COrvelRobotApp app(AppEnvironment::fromProcess());
    if (!app.InitInstance()) {
        app.ExitInstance();
        // A start handed to the running instance is a success; other failures give 1.
        return app.handedOver() ? 0 : 1;
    }
    const int rc = application.exec();
    app.ExitInstance();
    return rc;
}
