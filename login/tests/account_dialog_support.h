// What the recovery and registration tests share: controls found by their ids, the user's
// typing, focus losses and clicks, and the requests the web double recorded, by path.
#pragma once

#include "actionlib/web/web_worker.h"
#include "login/tests/login_dialog_fixture.h"
#include "uibase/resources.h"

#include <QComboBox>
#include <QLabel>

#include <string>
#include <vector>

namespace accounttest
{

inline QWidget* item(QWidget* dlg, UINT id)
{
    QWidget* w = qor::GetDlgItem(dlg, int(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}
inline QLineEdit* field(QWidget* dlg, UINT id)
{
    return qobject_cast<QLineEdit*>(item(dlg, id));
}
inline QString label(QWidget* dlg, UINT id)
{
    return static_cast<QLabel*>(item(dlg, id))->text();
}
inline void typeInto(QWidget* dlg, UINT id, const QString& text)
{
    QLineEdit* e = field(dlg, id);
    e->clear();
    QTest::keyClicks(e, text);
}
// Until the requests sent are answered (and what their answers open has run).
inline void waitForAnswers()
{
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([] { return qor::web::RunningWebRequests() == 0; }, 30000));
}
// The field loses the focus; a check it asks the service for is answered before this returns.
inline void leaveField(QWidget* dlg, UINT id)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field(dlg, id), &out);
    waitForAnswers();
}
// A click as the user makes it; the button's notification is posted, so it is handled here,
// and what it asks the service is answered before this returns.
inline void clickOn(QWidget* dlg, UINT id)
{
    QTest::mouseClick(item(dlg, id), Qt::LeftButton);
    waitForAnswers();
}
inline void pressEnter(QWidget* dlg, UINT id)
{
    QTest::keyClick(item(dlg, id), Qt::Key_Return);
    waitForAnswers();
}
inline void pressEnterWithoutWaiting(QWidget* dlg, UINT id)
{
    QTest::keyClick(item(dlg, id), Qt::Key_Return);
    QCoreApplication::processEvents();
}
inline QString tr(const char* name)
{
    return language_loadstringa(name);
}

// The paths of the requests the double received, in order.
inline std::vector<std::string> paths(const qor::testing::WebSimProcess& sim)
{
    std::vector<std::string> out;
    const Json::Value all = sim.requests();
    for (const Json::Value& r : all)
        out.push_back(r["path"].asString());
    return out;
}
// The JSON body of the last request to path (null when none).
inline Json::Value lastBodyTo(const qor::testing::WebSimProcess& sim, const std::string& path)
{
    Json::Value found;
    const Json::Value all = sim.requests();
    for (const Json::Value& r : all)
        if (r["path"].asString() == path) found = r["json"];
    return found;
}
// A reply of the double's in place of the real one, for the next request to path.
inline void answerNext(qor::testing::WebSimProcess& sim, const char* path, const char* body)
{
    Json::Value more(Json::objectValue);
    more["body"] = body;
    ASSERT_GT(sim.addFault(QLatin1String(path), QStringLiteral("json"), more), 0);
}

} // namespace accounttest
