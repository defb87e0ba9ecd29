// A test's own program folder, with the language texts installed as the start-up installs them.
//
// ProgramFolder points qor::programDir() at <temporary>/bin for its life: "Robot/" there holds
// the files of the source tree's data/Robot ("Robot/Config.ini", "Robot/strings.xml", ...), with
// "Language" set to the chosen language, and libQORLChs.so is linked from the real program
// folder. It loads QORLChs and installs the texts (InitLanguageStrings); at its end the texts and
// the resource library are released and the real program folder comes back.
//
// UiTest is the fixture most window tests start from: a program folder in English, scripted
// message boxes and scripted file dialogs.
//
//     class MyDialogTest : public qor::testing::UiTest {};
//     TEST_F(MyDialogTest, ...) { folder.useLanguage(qor::kLanguageChinese); ... }
//
// Rules: user-interface thread only; one at a time.
#pragma once

#include "common/testing/scripted_file_dialogs.h"
#include "common/testing/scripted_message_boxes.h"
#include "uibase/language.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qor::testing
{

class ProgramFolder
{
public:
    explicit ProgramFolder(int languageId = qor::kLanguageEnglish);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // A path under the program folder ("Robot/Config.ini"); the folder itself for "".
    QString path(const QString& relative = QString()) const;
    // A path beside the program folder, for a test's other files (the same temporary folder).
    QString scratchPath(const QString& relative) const;
    // The program folder of the build, which the test's folder stands in for.
    QString realProgramDir() const { return m_realProgramDir; }

    // Stores "Language" in Robot/Config.ini and installs that language's texts.
    void useLanguage(int languageId);
    int language() const { return m_languageId; }

private:
    QTemporaryDir m_dir;
    QString m_realProgramDir;
    int m_languageId = 0;
};

class UiTest : public ::testing::Test
{
protected:
    ProgramFolder folder;
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs fileDialogs;
};

} // namespace qor::testing
