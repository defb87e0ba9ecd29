// A program folder of its own for each test (the test kit's, with Robot/Config.ini removed so
// that each test writes its own), with its own single-instance socket, profile and data folder,
// scripted message boxes that answer OK, and scripted file dialogs. The main frame's components
// come from `factories`, which makes none unless a test fills it.
#pragma once

#include "app/main_frame.h"
#include "app/orvel_robot_app.h"
#include "common/testing/program_folder.h"
#include "robotaction/action_document.h"
#include "uibase/language.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_realProgramDir = m_folder.realProgramDir();
        QDir root(m_folder.scratchPath(""));
        ASSERT_TRUE(root.mkpath("run") && root.mkpath("work"));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::remove(configPath()));
        boxes.answerOthersWith(IDOK);
    }

    void TearDown() override
    {
        if (app) app->ExitInstance();
        app.reset();
    }

    // A path under the test's folder, which holds the program folder "bin".
    QString path(const QString& relative) const { return m_folder.scratchPath(relative); }
    QString configPath() const { return m_folder.path("Robot/Config.ini"); }

    void writeConfig(const QByteArray& text)
    {
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // An action document (an empty chart, no event handlers) at p.
    static void writeDocument(const QString& p)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(qor::actiondoc::write(qor::actiondoc::emptyChartImage(), qor::actiondoc::emptyEventsImage()));
    }

    QByteArray readFile(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    AppEnvironment environment(const QStringList& arguments = {},
                               const QLocale& locale = QLocale("zh_CN")) const
    {
        AppEnvironment env;
        env.arguments = arguments;
        env.currentDir = path("work");
        env.programPath = m_realProgramDir + "/ActionStudio";
        env.instanceServerPath = path("run/ActionStudio.instance");
        env.profilePath = path("config/Local AppWizard-Generated Applications/ActionStudio.ini");
        env.dataHome = path("data");
        env.refreshDesktopDatabases = false;
        env.systemLocale = locale;
        env.frameFactories = factories;
        return env;
    }

    // The program's own components, robot link included, with no 3D view or login, reaching the
    // robot through the test's discovery and USB detection (not owned).
    void useRealRobotLink(CIQORBroadcastSocket* discovery, IQORUsbDetection* detection)
    {
        factories = FrameFactories::real();
        factories.view3d = nullptr;
        factories.login = nullptr;
        factories.discovery = [discovery](CIQORBroadcastSocket** out) {
            *out = discovery;
            return true;
        };
        factories.detection = [detection](IQORUsbDetection** out) {
            *out = detection;
            return true;
        };
    }

    // Runs the start-up; the app stays for the test and ends in TearDown.
    bool start(const QStringList& arguments = {}, const QLocale& locale = QLocale("zh_CN"))
    {
        app = std::make_unique<COrvelRobotApp>(environment(arguments, locale));
        return app->InitInstance();
    }

    qor::testing::ProgramFolder m_folder;
    qor::testing::ScriptedMessageBoxes boxes;
    qor::testing::ScriptedFileDialogs fileDialogs;
    FrameFactories factories;
    std::unique_ptr<COrvelRobotApp> app;
    QString m_realProgramDir;
};
