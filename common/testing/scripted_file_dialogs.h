// A scripted stand-in for the file dialogs (uibase/file_dialog.h): each dialog is
// recorded and answered from the script; a dialog the test did not expect fails the test and is
// cancelled.
//
//     qor::testing::ScriptedFileDialogs dialogs;
//     dialogs.answer({folder.scratchPath("walk")});   // the save dialog adds ".qor"
//     ... code that saves ...
//     EXPECT_EQ(dialogs.dialogs().at(0).filter, "QOR Files(*.qor)|*.qor||");
//
// Rules: one at a time, on the user-interface thread; its destructor fails the test for an
// answer no dialog took.
#pragma once

#include "uibase/file_dialog.h"

#include <deque>
#include <vector>

namespace qor::testing
{

struct RecordedFileDialog {
    qor::FileDialogKind kind;
    qor::FileDialogOptions options; // title, filter, initial folder, default extension, name
    bool multiple() const { return kind == qor::FileDialogKind::OpenMultiple; }
};

class ScriptedFileDialogs
{
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    // The next dialog chooses these paths (one for open, save and folder).
    void answer(const QStringList& paths);
    // The next dialog is cancelled.
    void cancel() { answer({}); }

    const std::vector<RecordedFileDialog>& dialogs() const { return m_dialogs; }

private:
    QStringList next(const qor::FileDialogRequest& request);

    std::deque<QStringList> m_script;
    std::vector<RecordedFileDialog> m_dialogs;
};

} // namespace qor::testing
