/*
 * Answers file dialogs from a first-in, first-out script through a process-wide handler that holds
 * this object's address, which is why the destructor removes it before it reports leftover
 * answers.
 */
#include "common/testing/scripted_file_dialogs.h"

#include <gtest/gtest.h>

namespace qor::testing
{

ScriptedFileDialogs::ScriptedFileDialogs()
{
    qor::setFileDialogHandlerForTesting([this](const qor::FileDialogRequest& r) { return next(r); });
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    qor::setFileDialogHandlerForTesting({});
    for (const QStringList& paths : m_script)
        ADD_FAILURE() << "a file dialog answering \"" << paths.join('|').toStdString() << "\" never came";
}

void ScriptedFileDialogs::answer(const QStringList& paths)
{
    m_script.push_back(paths);
}

QStringList ScriptedFileDialogs::next(const qor::FileDialogRequest& request)
{
    // Recorded before the script is looked at, so an unexpected dialog also shows up in dialogs().
    m_dialogs.push_back({request.kind, request.options});
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected file dialog: \"" << request.options.title.toStdString()
                      << "\" (filter \"" << request.options.filter.toStdString() << "\")";
        return {};
    }
    QStringList paths = m_script.front();
    m_script.pop_front();
    return paths;
}

} // namespace qor::testing
