/*
 * Answers message boxes through a process-wide handler. Each box goes to answer(), which records
 * it and then tries the script, the answer set for all others, and last a test failure with a
 * default reply. One mutex guards the record, the script and that fallback answer, so a method
 * that holds it must not call another that locks it.
 */
#include "common/testing/scripted_message_boxes.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qor::testing
{

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    qor::setMessageBoxHandlerForTesting([this](const qor::MessageBoxRequest& r) { return answer(r); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    qor::setMessageBoxHandlerForTesting({});
    std::lock_guard lk(m_mutex);
    for (const Expected& e : m_script)
        ADD_FAILURE() << "a message box answering " << e.answer << " never came"
                      << (e.text.isEmpty() ? std::string() : ": " + e.text.toStdString());
}

void ScriptedMessageBoxes::expect(int answer, const QString& text)
{
    std::lock_guard lk(m_mutex);
    m_script.push_back({answer, text});
}

void ScriptedMessageBoxes::answerOthersWith(int answer)
{
    std::lock_guard lk(m_mutex);
    m_othersAnswer = answer;
}

std::vector<RecordedBox> ScriptedMessageBoxes::boxes() const
{
    std::lock_guard lk(m_mutex);
    return m_boxes;
}

size_t ScriptedMessageBoxes::count() const
{
    std::lock_guard lk(m_mutex);
    return m_boxes.size();
}

bool ScriptedMessageBoxes::waitForBoxes(size_t count) const
{
    // The lock is taken anew at each poll and not held between polls, so answer() can record boxes
    // meanwhile.
    return QTest::qWaitFor([&] { return this->count() >= count; }, 20000);
}

int ScriptedMessageBoxes::answer(const qor::MessageBoxRequest& r)
{
    std::lock_guard lk(m_mutex);
    m_boxes.push_back({r.text, r.caption, r.buttons, r.icon, r.raisedOn, std::this_thread::get_id()});
    if (!m_script.empty()) {
        const Expected e = m_script.front();
        m_script.pop_front();
        if (!e.text.isEmpty()) {
            EXPECT_EQ(r.text.toStdString(), e.text.toStdString())
                << "the text of message box " << m_boxes.size();
        }
        return e.answer;
    }
    if (m_othersAnswer) return m_othersAnswer;
    ADD_FAILURE() << "unexpected message box: \"" << r.text.toStdString() << "\" (caption \""
                  << r.caption.toStdString() << "\")";
    // MB_YESNO has no cancel button and MB_OK only OK; the other kinds, such as MB_YESNOCANCEL,
    // get IDCANCEL.
    return r.buttons == MB_YESNO ? IDNO : r.buttons == MB_OK ? IDOK : IDCANCEL;
}

} // namespace qor::testing
