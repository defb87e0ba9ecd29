// The program with recording fake components and the real action-editing component: with the
// real editors (ProgramWithActionFixture), or with the fake editors of robotaction/testing
// (DocumentFixture).
#pragma once

#include "app/orvel_robot_view.h"
#include "app/tests/frame_fakes.h"
#include "app/tests/startup_fixture.h"
#include "robotaction/action_document.h"
#include "robotaction/robot_action_host.h"
#include "robotaction/testing/fake_editors.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QTest>

#include <map>

class ProgramWithActionFixture : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        factories = fakes.factories();
        factories.robotAction = CreateRobotAction;
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        g_sServer.clear();
    }

    bool startProgram(int language = 2)
    {
        writeConfig("[Config]\nLanguage=" + QByteArray::number(language) + "\n");
        return start();
    }

    COrvelRobotView* view() const { return app->mainFrame()->view(); }
    IRobotAction* action() const { return view()->action(); }
    qor::RobotActionHost* host() const { return static_cast<qor::RobotActionHost*>(action()); }
    QByteArray actionBytes() const { return view()->documentBytes(); }
    // Ends the running program as a user closes its window.
    void closeProgram()
    {
        ASSERT_TRUE(app->mainFrame()->close());
        app->ExitInstance();
        app.reset();
    }

    // A path under the program folder.
    QString program(const QString& relative) const { return m_folder.path(relative); }

    static void writeFile(const QString& p, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Every file under a folder, as relative path -> bytes.
    std::map<QString, QByteArray> filesUnder(const QString& folder) const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            files[QDir(folder).relativeFilePath(p)] = readFile(p);
        }
        return files;
    }

    frametest::FakeComponents fakes;
};

class DocumentFixture : public ProgramWithActionFixture
{
protected:
    qor::testing::FakeFlowControl* chart() const
    {
        return static_cast<qor::testing::FakeFlowControl*>(host()->chartEditor());
    }
    qor::testing::FakeEventEditor* events() const
    {
        return static_cast<qor::testing::FakeEventEditor*>(host()->eventEditor());
    }

    // A document with a chart of boxes and both event handlers.
    static QByteArray richDocument()
    {
        return qor::actiondoc::write(qor::testing::chartWithBoxes(3),
                                     qor::testing::eventsWith({0, 1}, qor::testing::chartWithBoxes(2)));
    }

    qor::testing::FakeEditorsInForce editors;
};
