// The program with recording fake components and the real action-editing component, whose
// editors are the fakes of platform/robotaction/testing: for the document and view tests.
#pragma once

#include "app/orvel_robot_view.h"
#include "app/tests/frame_fakes.h"
#include "app/tests/startup_fixture.h"
#include "platform/robotaction/action_document.h"
#include "platform/robotaction/robot_action_host.h"
#include "platform/robotaction/testing/fake_editors.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QTest>

#include <map>

class DocumentFixture : public StartupFixture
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
    qor::testing::FakeFlowControl* chart() const
    {
        return static_cast<qor::testing::FakeFlowControl*>(host()->chartEditor());
    }
    qor::testing::FakeEventEditor* events() const
    {
        return static_cast<qor::testing::FakeEventEditor*>(host()->eventEditor());
    }
    QByteArray actionBytes() const { return view()->documentBytes(); }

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

    // A document with a chart of boxes and both event handlers.
    static QByteArray richDocument()
    {
        return qor::actiondoc::write(qor::testing::chartWithBoxes(3),
                                     qor::testing::eventsWith({0, 1}, qor::testing::chartWithBoxes(2)));
    }

    frametest::FakeComponents fakes;
    qor::testing::FakeEditorsInForce editors;
};
