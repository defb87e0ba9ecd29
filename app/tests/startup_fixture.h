// A program folder of its own for each test (Robot/Config.ini, Robot/strings.xml and the
// resource library linked from the real program folder), with its own single-instance socket,
// profile and data folder, and a recorder in place of message boxes.
#pragma once

#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/orvel_robot_app.h"
#include "platform/paths.h"
#include "platform/uibase/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

struct RecordedBox {
    QString text;
    QString caption;
};

class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_realProgramDir = qor::programDir();
        QDir root(m_dir.path());
        ASSERT_TRUE(root.mkpath("bin/Robot") && root.mkpath("run") && root.mkpath("work"));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(m_realProgramDir + "/Robot/strings.xml", path("bin/Robot/strings.xml")));
        ASSERT_TRUE(QFile::link(m_realProgramDir + "/libQORLChs.so", path("bin/libQORLChs.so")));
        qor::setProgramDirForTesting(path("bin"));
        qor::setMessageBoxForTesting([this](QWidget*, const QString& text, const QString& caption,
                                            QMessageBox::Icon, QMessageBox::StandardButtons) {
            boxes.push_back({text, caption});
            return QMessageBox::Ok;
        });
    }

    void TearDown() override
    {
        if (app) app->ExitInstance();
        app.reset();
        ReleaseLanguageMangr();
        qor::setMessageBoxForTesting({});
        qor::setProgramDirForTesting(m_realProgramDir);
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString configPath() const { return path("bin/Robot/Config.ini"); }

    void writeConfig(const QByteArray& text)
    {
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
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
        return env;
    }

    // Runs the start-up; the app stays for the test and ends in TearDown.
    bool start(const QStringList& arguments = {}, const QLocale& locale = QLocale("zh_CN"))
    {
        app = std::make_unique<COrvelRobotApp>(environment(arguments, locale));
        return app->InitInstance();
    }

    std::unique_ptr<COrvelRobotApp> app;
    std::vector<RecordedBox> boxes;
    QString m_realProgramDir;

private:
    QTemporaryDir m_dir;
};
