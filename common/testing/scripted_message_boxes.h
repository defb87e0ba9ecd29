// A scripted stand-in for message boxes (uibase/message_box.h): each box is recorded
// and answered from the script on the user-interface thread, whichever thread raised it; a box
// the test did not expect fails the test.
//
//     qor::testing::ScriptedMessageBoxes boxes;
//     boxes.expect(IDNO, language_loadstringa("IDS_STRING_NOORVELDEVICE"));
//     ... code that asks ...
//     EXPECT_EQ(boxes.boxes().at(0).buttons, MB_YESNO);
//
// Rules: one at a time, made and destroyed on the user-interface thread; while it lives it
// answers every box of the process. Its destructor fails the test for an answer no box took.
#pragma once

#include "uibase/message_box.h"

#include <QString>

#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qor::testing
{

struct RecordedBox {
    QString text;
    QString caption;
    UINT buttons;             // MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL
    UINT icon;                // MB_ICON..., 0 for none
    std::thread::id raisedOn; // the thread that called the box
    std::thread::id shownOn;  // the thread that answered it (the user-interface thread)
};

class ScriptedMessageBoxes
{
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    // The next box answers answer; when text is given the box must show exactly that text.
    void expect(int answer, const QString& text = QString());
    // Boxes beyond the script answer answer instead of failing the test.
    void answerOthersWith(int answer);

    std::vector<RecordedBox> boxes() const;
    size_t count() const;
    // Keeps this thread's events going until count boxes came (a bound of 20 s of the wall
    // clock, reached only when they never come).
    bool waitForBoxes(size_t count) const;

private:
    struct Expected {
        int answer;
        QString text;
    };
    int answer(const qor::MessageBoxRequest& request);

    mutable std::mutex m_mutex;
    std::deque<Expected> m_script;
    std::vector<RecordedBox> m_boxes;
    int m_othersAnswer = 0; // 0: another box fails the test
};

} // namespace qor::testing
