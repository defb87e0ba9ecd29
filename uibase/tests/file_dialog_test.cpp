// File dialogs: the Windows filter form, the default extension, one or several files, folders
// and cancel, through the real dialog driven like a user, and through the scripted double.
#include "common/testing/scripted_file_dialogs.h"
#include "common/testing/when_modal.h"
#include "uibase/file_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// The Windows form is a list of description and pattern pairs split by bars. Each pair becomes
// "description (patterns)", with the semicolons between patterns turned into spaces. A description
// that already shows its patterns in brackets keeps them, so they appear twice. "*.*" becomes "*",
// which as a wildcard also matches names without a dot.
TEST(FileDialogFilter, WindowsFormBecomesQtNameFilters)
{
    const std::pair<QString, QStringList> cases[] = {
        {"Action Files (*.qor)|*.qor||", {"Action Files (*.qor) (*.qor)"}},
        {"Action Files (*.qor)|*.qor|All Files (*.*)|*.*||",
         {"Action Files (*.qor) (*.qor)", "All Files (*.*) (*)"}},
        {"Pictures|*.bmp;*.jpg|All Files(*.*)|*.*||", {"Pictures (*.bmp *.jpg)", "All Files(*.*) (*)"}},
        {"Audio Files (*.mp3;*.wav)|*.mp3;*.wav|All Files(*.*)|*.*||",
         {"Audio Files (*.mp3;*.wav) (*.mp3 *.wav)", "All Files(*.*) (*)"}},
        // The closing "||" missing, or only one of its bars.
        {"QOR Files(*.qor)|*.qor", {"QOR Files(*.qor) (*.qor)"}},
        {"IMG Files(*.img)|*.img|", {"IMG Files(*.img) (*.img)"}},
        // A description without patterns is dropped; patterns without a description name
        // themselves.
        {"A|*.a|B", {"A (*.a)"}},
        {"A||B|*.b||", {"B (*.b)"}},
        {"|*.c||", {"*.c (*.c)"}},
        {"", {}},
        {"||", {}},
    };
    for (const auto& [windows, qt] : cases)
        EXPECT_EQ(qor::qtNameFilters(windows), qt) << windows.toStdString();
}

// Only a dot inside the last path part counts: the one in the folder "/a.b" does not, nor does the
// leading dot of ".hidden", so both names still get the extension. A different extension such as
// ".txt" is kept. An empty path stays empty, so a cancelled dialog cannot turn into the name
// ".qor".
TEST(FileDialogFilter, DefaultExtensionOnlyForANameWithoutOne)
{
    const std::tuple<QString, QString, QString> cases[] = {
        {"/a/walk", "qor", "/a/walk.qor"},
        {"/a/walk.qor", "qor", "/a/walk.qor"},
        {"/a/walk.txt", "qor", "/a/walk.txt"},
        {"/a.b/walk", "qor", "/a.b/walk.qor"},
        {"/a/.hidden", "qor", "/a/.hidden.qor"},
        {"/a/walk", "", "/a/walk"},
        {"", "qor", ""},
    };
    for (const auto& [path, extension, expected] : cases)
        EXPECT_EQ(qor::withDefaultExtension(path, extension), expected) << path.toStdString();
}

// Once the dialog lists the folder's files (two of them match the tests' filters), types into
// its name field and clicks its Open or Save button. Whatever fails, the dialog ends.
void typeName(QFileDialog* dialog, const QString& name)
{
    // These are the object names inside Qt's own widget dialog. A native dialog has no such
    // children; the lookups then give null and the check on listed fails instead of a null pointer
    // being used.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    auto* model = dialog->findChild<QFileSystemModel*>();
    // The file model fills in the background, so the row count is polled for up to 20 seconds
    // before anything is typed.
    const bool listed =
        edit && buttons && model &&
        QTest::qWaitFor(
            [&] { return model->rowCount(model->index(dialog->directory().absolutePath())) >= 2; }, 20000);
    EXPECT_TRUE(listed);
    QAbstractButton* accept = nullptr;
    if (listed)
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
    // The caller is blocked in the modal dialog, so it has to be ended here too, or the test would
    // hang instead of failing.
    if (!accept) return dialog->reject();
    // Typed at once: key by key, the completer's popup takes some of the keys offscreen.
    edit->setText(name);
    EXPECT_TRUE(accept->isEnabled()) << name.toStdString();
    QTest::mouseClick(accept, Qt::LeftButton);
    // An accepted dialog has closed by the time the click returns. One that is still visible
    // refused the name, and is rejected to release the blocked caller.
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog did not take " << name.toStdString();
        dialog->reject();
    }
}

// Gives each test a fresh folder with two .qor files and one .txt file. The folder is deleted with
// the fixture.
class RealFileDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"a.qor", "b.qor", "c.txt"}) {
            QFile f(m_dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(RealFileDialog, SaveAddsTheDefaultExtensionToATypedName)
{
    qor::FileDialogOptions options;
    options.title = "Save the action";
    options.filter = "Action Files (*.qor)|*.qor|All Files (*.*)|*.*||";
    options.initialFolder = m_dir.path();
    options.defaultExtension = "qor";
    // The handler is set up before the call, since getSaveFileName returns only after the dialog
    // has closed.
    qor::testing::whenModalOpens<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString("Save the action"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"Action Files (*.qor) (*.qor)", "All Files (*.*) (*)"}));
        typeName(dialog, "walk");
    });
    // The typed "walk" has no extension, so the result gains ".qor" and is a full path in the
    // initial folder.
    EXPECT_EQ(qor::getSaveFileName(nullptr, options), path("walk.qor"));
}

TEST_F(RealFileDialog, OpenGivesOneOrEveryChosenPath)
{
    qor::FileDialogOptions options;
    options.title = "Choose qor file";
    options.filter = "QOR Files(*.qor)|*.qor||";
    options.initialFolder = m_dir.path();
    qor::testing::whenModalOpens<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Quoted names separated by a blank are how the Qt dialog takes several files in its name
        // field.
        typeName(dialog, "\"a.qor\" \"b.qor\"");
    });
    QStringList chosen = qor::getOpenFileNames(nullptr, options);
    // Sorted so that the check does not depend on the order in which the dialog reports the files.
    chosen.sort();
    EXPECT_EQ(chosen, QStringList({path("a.qor"), path("b.qor")}));

    // The second dialog gets its own handler, and differs in its file mode: one existing file
    // instead of several.
    qor::testing::whenModalOpens<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        typeName(dialog, "b.qor");
    });
    EXPECT_EQ(qor::getOpenFileName(nullptr, options), path("b.qor"));
}

TEST_F(RealFileDialog, FolderChoiceGivesTheFolderWithoutATrailingSlash)
{
    qor::FileDialogOptions options;
    options.title = "Choose the action folder";
    qor::testing::whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        // Nothing is selected in the list, so accepting the dialog chooses the folder it currently
        // shows.
        dialog->setDirectory(m_dir.path());
        static_cast<QDialog*>(dialog)->accept(); // public in the base class
    });
    EXPECT_EQ(qor::getExistingFolder(nullptr, options), m_dir.path());
}

TEST_F(RealFileDialog, CancelGivesNothing)
{
    qor::FileDialogOptions options;
    options.initialFolder = m_dir.path();
    // Set so that the save case also proves that cancelling gives an empty path and not a bare
    // extension.
    options.defaultExtension = "qor";
    // Runs the four kinds of dialog in turn, each with its own handler that rejects it. The
    // results must be empty: an empty list for several files, an empty string for the others.
    for (int kind = 0; kind < 4; ++kind) {
        qor::testing::whenModalOpens<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        switch (kind) {
        case 0:
            EXPECT_EQ(qor::getOpenFileName(nullptr, options), QString());
            break;
        case 1:
            EXPECT_EQ(qor::getOpenFileNames(nullptr, options), QStringList());
            break;
        case 2:
            EXPECT_EQ(qor::getSaveFileName(nullptr, options), QString());
            break;
        case 3:
            EXPECT_EQ(qor::getExistingFolder(nullptr, options), QString());
            break;
        }
    }
}

TEST(ScriptedFileDialogs, RecordsEachDialogAndAnswersFromTheScript)
{
    qor::testing::ScriptedFileDialogs dialogs;
    // Answers are used up in the order they are queued: the first goes to the save dialog, the
    // second to the multiple open, the cancel to the folder dialog.
    dialogs.answer({"/tmp/x/walk"});
    dialogs.answer({"/tmp/a.qor", "/tmp/b.qor"});
    dialogs.cancel();
    qor::FileDialogOptions save;
    save.title = "Save";
    save.filter = "Action Files (*.qor)|*.qor||";
    save.defaultExtension = "qor";
    // The scripted answer passes through the default extension as a typed name does, so "walk"
    // comes back as "walk.qor".
    EXPECT_EQ(qor::getSaveFileName(nullptr, save), QString("/tmp/x/walk.qor"));
    qor::FileDialogOptions open;
    open.title = "Choose a head bin file";
    open.filter = "QOR Files(*.bin)|*.bin||";
    EXPECT_EQ(qor::getOpenFileNames(nullptr, open), QStringList({"/tmp/a.qor", "/tmp/b.qor"}));
    EXPECT_EQ(qor::getExistingFolder(nullptr, open), QString());
    // No answer is left for this fourth dialog. The double reports a test failure and gives an
    // empty path; the macro expects that failure, so the test itself still passes.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(qor::getOpenFileName(nullptr, open), QString()),
                            "unexpected file dialog");

    const auto& seen = dialogs.dialogs();
    // The unanswered dialog is recorded as well, which makes four.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, qor::FileDialogKind::Save);
    EXPECT_EQ(seen[0].options.defaultExtension, QString("qor"));
    EXPECT_TRUE(seen[1].multiple());
    EXPECT_EQ(seen[1].options.title, QString("Choose a head bin file"));
    EXPECT_EQ(seen[1].options.filter, QString("QOR Files(*.bin)|*.bin||"));
    EXPECT_FALSE(seen[2].multiple());
    EXPECT_EQ(seen[2].kind, qor::FileDialogKind::Folder);
}

// Mended: a dialog without a folder of its own opened in the program's working folder.
TEST(FileDialogFolders, MendedEachKindOpensWhereItsLastChoiceWasAndAtHomeBeforeNeverInTheWorkingFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString work = root.filePath("work"), acts = root.filePath("acts"), fw = root.filePath("fw"),
                  gone = root.filePath("gone");
    for (const QString& f : {work, acts, fw, gone})
        ASSERT_TRUE(QDir().mkpath(f));
    const QString before = QDir::currentPath();
    // The working folder is made different from every expected one, so a dialog that fell back to
    // it would be noticed. It holds for the whole process, hence the restoring at the end.
    ASSERT_TRUE(QDir::setCurrent(work)); // where the program was started
    const QString profile = root.filePath("profile.ini");
    qor::setFileDialogProfile(profile);
    qor::testing::ScriptedFileDialogs dialogs;

    qor::FileDialogOptions document;
    document.rememberAs = "Document";
    qor::FileDialogOptions firmware;
    firmware.rememberAs = "Firmware";
    qor::FileDialogOptions folder;
    folder.rememberAs = "Folder";
    // Shares the "Document" entry but is given a folder of its own in later steps, which must win
    // over the remembered one.
    qor::FileDialogOptions given = document;
    // Has neither a folder nor a name to remember one under, so its choice must leave no trace in
    // the profile.
    qor::FileDialogOptions none;

    // The steps build on each other and their order matters. Opening and saving share the
    // "Document" entry: the first choice sets it to acts, the cancelled second step leaves it
    // there, and the save moves it to gone. "Firmware" keeps fw independently. For a folder dialog
    // the chosen folder itself is remembered, not its parent, so "Folder" becomes acts.
    const struct {
        std::function<void()> ask;
        QStringList answer; // empty: cancelled
        QString opensIn;
    } steps[] = {
        {[&] { qor::getOpenFileName(nullptr, document); }, {acts + "/wave.qor"}, QDir::homePath()},
        {[&] { qor::getOpenFileNames(nullptr, document); }, {}, acts},
        {[&] { qor::getOpenFileNames(nullptr, firmware); }, {fw + "/head.bin"}, QDir::homePath()},
        {[&] { qor::getSaveFileName(nullptr, document); }, {gone + "/new.qor"}, acts},
        {[&] { qor::getOpenFileName(nullptr, firmware); }, {}, fw},
        {[&] { qor::getExistingFolder(nullptr, folder); }, {acts}, QDir::homePath()},
        {[&] { qor::getExistingFolder(nullptr, folder); }, {}, acts},
        {[&] { qor::getOpenFileName(nullptr, none); }, {fw + "/x.bin"}, QDir::homePath()},
        {[&] {
             // Set when the step runs, not when the table is built: given is captured by reference
             // and gets another folder in the last step.
             given.initialFolder = fw;
             qor::getOpenFileName(nullptr, given);
         },
         {},
         fw},
        // A remembered folder that has gone, and a given one that does not exist: home.
        {[&] {
             // Removed only now, after the save step has made it the remembered "Document" folder;
             // the last step relies on it being gone too.
             QDir(gone).removeRecursively();
             qor::getOpenFileName(nullptr, document);
         },
         {},
         QDir::homePath()},
        {[&] {
             given.initialFolder = gone;
             qor::getOpenFileName(nullptr, given);
         },
         {},
         QDir::homePath()},
    };
    for (const auto& step : steps) {
        // The position the coming dialog will take in the record; each step must open exactly one.
        const size_t index = dialogs.dialogs().size();
        dialogs.answer(step.answer);
        step.ask();
        ASSERT_EQ(dialogs.dialogs().size(), index + 1);
        EXPECT_EQ(dialogs.dialogs()[index].options.initialFolder, step.opensIn) << index;
        EXPECT_NE(dialogs.dialogs()[index].options.initialFolder, work) << index;
    }
    // Kept in the profile, one entry per kind.
    QSettings kept(profile, QSettings::IniFormat);
    kept.beginGroup("FileDialogs");
    // Three entries only: neither the dialog without a name nor the given folders added one.
    EXPECT_EQ(kept.childKeys(), QStringList({"Document", "Firmware", "Folder"}));
    EXPECT_EQ(kept.value("Folder").toString(), acts);

    // Without a profile nothing is kept.
    qor::setFileDialogProfile(QString());
    // This choice in fw would be the remembered folder if it were kept. The next dialog opening at
    // home shows that it was not.
    dialogs.answer({fw + "/y.qor"});
    qor::getOpenFileName(nullptr, document);
    dialogs.answer({});
    qor::getOpenFileName(nullptr, document);
    EXPECT_EQ(dialogs.dialogs().back().options.initialFolder, QDir::homePath());
    QDir::setCurrent(before);
}

} // namespace
