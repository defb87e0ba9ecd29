// A recording stand-in for an Android tool (adb, fastboot), for tests of code that runs them
// from the program folder: a script written as "fastbootfile/<name>" under a test's own
// program folder that records each call's arguments and answers with canned output.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QtCore/qtestsupport_core.h>

namespace qor::testing
{

class FakeAndroidTool
{
public:
    struct Call {
        QStringList args; // the arguments after the program's own path
        qint64 pid = 0;
        qint64 childPid = 0; // the process it waits on during a pause, or 0
    };

    // Writes <programDir>/fastbootfile/<name>; what an earlier fake of that name recorded goes.
    explicit FakeAndroidTool(const QString& programDir, const QString& name = QStringLiteral("adb"))
        : m_dir(programDir + QStringLiteral("/fastbootfile")), m_name(name)
    {
        QDir().mkpath(m_dir);
        QFile::remove(rulesPath());
        QFile::remove(callsPath());
        QFile::remove(gatePath());
        QFile script(path());
        script.remove();
        if (script.open(QIODevice::WriteOnly)) {
            script.write(kScript);
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
    }

    QString path() const { return m_dir + QLatin1Char('/') + m_name; }

    // The first rule whose words appear among the arguments, in order and next to each other,
    // answers: output on standard output, then the exit code; with pauseMs, it first waits on
    // a child process of its own ("sleep") for that long. Empty words match every call.
    // A call no rule matches prints nothing and exits 0. A held rule answers only once release()
    // was called (it records the call first).
    enum Hold { Answer, HoldUntilReleased };
    void answer(const QStringList& words, const QString& output, int exitCode = 0, int pauseMs = 0,
                Hold hold = Answer)
    {
        QJsonObject rule{{QStringLiteral("words"), QJsonArray::fromStringList(words)},
                         {QStringLiteral("output"), output},
                         {QStringLiteral("exit"), exitCode},
                         {QStringLiteral("pause_ms"), pauseMs},
                         {QStringLiteral("held"), hold == HoldUntilReleased}};
        m_rules.append(rule);
        QSaveFile f(rulesPath()); // a running fake reads either the old rules or the new
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QJsonDocument(m_rules).toJson(QJsonDocument::Compact));
            f.commit();
        }
    }

    // Lets every held call, and those still to come, answer.
    void release()
    {
        QFile gate(gatePath());
        if (gate.open(QIODevice::WriteOnly)) gate.close();
    }

    QList<Call> calls() const
    {
        QList<Call> out;
        QFile f(callsPath());
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.isEmpty()) continue;
            Call c;
            for (const auto& a : o.value(QStringLiteral("args")).toArray())
                c.args.append(a.toString());
            c.pid = o.value(QStringLiteral("pid")).toInteger();
            c.childPid = o.value(QStringLiteral("child")).toInteger();
            out.append(c);
        }
        return out;
    }

    // Processes events until at least n calls are recorded; false after timeoutMs.
    bool waitForCalls(int n, int timeoutMs = 30000) const
    {
        return QTest::qWaitFor([&] { return calls().size() >= n; }, timeoutMs);
    }

private:
    QString rulesPath() const { return path() + QStringLiteral(".rules"); }
    QString callsPath() const { return path() + QStringLiteral(".calls"); }
    QString gatePath() const { return path() + QStringLiteral(".gate"); }

    static constexpr char kScript[] = R"PY(#!/usr/bin/python3
# Recording stand-in for an Android tool; written by a test.
import fcntl, json, os, subprocess, sys, time

here = os.path.dirname(os.path.abspath(__file__))
name = os.path.basename(__file__)
args = sys.argv[1:]


def matches(words):
    n = len(words)
    return any(args[i:i + n] == words for i in range(len(args) - n + 1))


try:
    with open(os.path.join(here, name + '.rules')) as f:
        rules = json.load(f)
except FileNotFoundError:
    rules = []
rule = next((r for r in rules if matches(r['words'])), {})
pause = rule.get('pause_ms', 0)
child = subprocess.Popen(['sleep', '%.3f' % (pause / 1000.0)]) if pause else None
with open(os.path.join(here, name + '.calls'), 'a') as f:
    fcntl.flock(f, fcntl.LOCK_EX)
    f.write(json.dumps({'args': args, 'pid': os.getpid(), 'child': child.pid if child else 0}) + '\n')
if child:
    child.wait()
if rule.get('held'):
    while not os.path.exists(os.path.join(here, name + '.gate')):
        time.sleep(0.01)
sys.stdout.write(rule.get('output', ''))
sys.stdout.flush()
sys.exit(rule.get('exit', 0))
)PY";

    QString m_dir;
    QString m_name;
    QJsonArray m_rules;
};

} // namespace qor::testing
