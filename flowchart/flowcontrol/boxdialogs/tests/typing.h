// Typing into a field as a user does: ASCII through key presses, other text (Chinese) as one
// commit of an input method, which is how it reaches a field.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace qor::flow::testing
{

inline void typeText(QWidget* field, const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(field, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field->focusProxy() ? field->focusProxy() : field, &commit);
}

} // namespace qor::flow::testing
