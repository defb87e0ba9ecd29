// The transfer queue driven as the pane and the user drive it: rows added and updated (also from
// worker threads while the user sorts), action files chosen through the file-dialog double with
// their side folders, check-all and clear-chosen clicked.
#include "app/listctrlex/list_ctrl_ex.h"
#include "app/transferqueue/download_list_dlg.h"
#include "common/robot_records.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/program_folder.h"
#include "platform/message.h"
#include "uibase/language.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using ::testing::_;
using ::testing::InSequence;
using ::testing::StrictMock;
using namespace ListCtrlEx;
using Dlg = CDownloadListDlg;

// Loads through the same function as the dialog, so these expectations follow the language in use.
// Tests that compare with literal words such as "Receive" need the English texts.
QString text(const char* name)
{
    return language_loadstringa(name);
}

// The defaults describe a waiting file of 100 bytes going to the robot. The number after the state
// is the bytes done, not the size: row(name, 1, 10) means 10 of 100.
TransferRow row(const QString& name, int32_t state = 0, int32_t done = 0, int32_t size = 100, float rate = 0,
                bool fromRobot = false)
{
    TransferRow r;
    r.fileName = name;
    r.state = state;
    r.bytesDone = done;
    r.fileSize = size;
    r.rateKbps = rate;
    r.fromRobot = fromRobot;
    return r;
}

// Each test gets a dialog of its own with an empty list. The list pointer is borrowed from the
// dialog and dies with it.
class QueueTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        dlg = std::make_unique<Dlg>();
        // Stops the test here when the template is out of reach, before the null list would be
        // used.
        ASSERT_TRUE(dlg->hasWindow());
        list = dlg->list();
    }

    // A file of `bytes` bytes under the test's scratch folder; its full path.
    QString makeFile(const QString& relative, int bytes = 10)
    {
        // Makes the parent folders as well. EXPECT is used because a fatal ASSERT cannot stand in
        // a function that returns a value. The local QFile closes on return, so the bytes are on
        // disk before the dialog asks for the size.
        const QString path = folder.scratchPath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
        return path;
    }
    QString makeFolder(const QString& relative)
    {
        const QString path = folder.scratchPath(relative);
        QDir().mkpath(path);
        return path;
    }

    // The paths from the top row down, so comparing them checks the rows' order too.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, Dlg::kColName);
        return out;
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, c);
        return out;
    }

    // The answer must be in place before the click: click() runs OnAddFile at once, and the file
    // dialog is asked within that call.
    void addFiles(const QStringList& paths)
    {
        fileDialogs.answer(paths);
        dlg->button(Dlg::IDC_ADD_FILE)->click();
    }

    std::unique_ptr<Dlg> dlg;
    CListCtrlEx* list = nullptr;
};

TEST_F(QueueTest, BuildsItsTemplateWithTextsColumnsAndIgnoredMessage)
{
    EXPECT_EQ(dlg->windowTitle(), "Transfer Manager");
    EXPECT_EQ(dlg->checkAll()->text(), text("IDS_STRING_CHECK_ALL"));
    EXPECT_EQ(dlg->button(Dlg::IDC_ADD_FILE)->text(), text("IDC_BUTTON_ADDFILE"));
    EXPECT_EQ(dlg->button(Dlg::IDC_CLOSE)->text(), text("IDCANCEL"));
    EXPECT_FALSE(dlg->button(Dlg::IDC_START_CHOSEN)->isEnabled());
    EXPECT_TRUE(dlg->button(Dlg::IDC_STOP_CHOSEN)->isEnabled());
    // The list took over the template's control, so it answers to that control's id.
    EXPECT_EQ(qor::GetDlgCtrlID(list), Dlg::IDC_LIST);

    ASSERT_EQ(list->GetColumnCount(), Dlg::kColumnCount);
    const char* headers[] = {
        "IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLTYPE", "IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLHEADER",
        "IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLPROGRESS", "IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLSPEED",
        "IDS_LIBSHOW_DOWNLOADLISTDLG_LISTCTRLSTATUS"};
    // Kinds, formats and shares are written out here once more, so a slip in the dialog's own
    // column table shows up as a difference.
    const int kinds[] = {kCellCheckBox, kCellText, kCellProgress, kCellText, kCellText};
    const int formats[] = {LVCFMT_CENTER, LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_CENTER, LVCFMT_CENTER};
    const double shares[] = {0.1, 0.5, 0.2, 0.1, 0.1};
    const int width = list->width() - 2 * list->frameWidth();
    for (int c = 0; c < Dlg::kColumnCount; ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), text(headers[c])) << c;
        // Two missing texts would be equal, and the comparison above would pass on them.
        EXPECT_FALSE(text(headers[c]).isEmpty()) << c;
        EXPECT_EQ(list->GetColumnKind(c), kinds[c]) << c;
        EXPECT_EQ(list->GetColumnFormat(c), formats[c]) << c;
        // Cut to a whole number in the same way as the dialog does it, which lets the widths be
        // compared exactly.
        EXPECT_EQ(list->columnWidth(c), int(width * shares[c])) << c;
    }
    EXPECT_EQ(list->GetOptions(), kOptionShowPercent | kOptionSortOnHeaderClick);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);

    // The parameters 5 and 7 mean nothing; the handler answers 1 whatever they are and adds no
    // row.
    EXPECT_EQ(qor::SendMessage(qor::windowHandle(dlg.get()), WM_MSG_TRANSFER_QUEUE_IGNORED, 5, 7),
              LRESULT(1));
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(QueueTest, AddedRowShowsDirectionNameZeroRateInTheUpdatesFormMendedAndStateText)
{
    // An empty name could not be told from another row's, and it is refused before a message is
    // sent.
    EXPECT_FALSE(dlg->AddRow(row("")));
    EXPECT_EQ(list->GetItemCount(), 0);

    struct Case {
        int32_t state;
        bool fromRobot;
        const char* direction;
        const char* stateName; // null: no text
    };
    // The five states with a text come first; 3 and -7 stand for the rest, which leave the cell
    // empty. The states differ from one another, so the file names made from them do too.
    const Case cases[] = {
        {0, false, "IDS_LIBSHOW_DOWNLOADLISTDLG_DOWNLOAD", "IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"},
        {1, true, "IDS_LIBSHOW_DOWNLOADLISTDLG_UPLOAD", "IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"},
        {2, false, "IDS_LIBSHOW_DOWNLOADLISTDLG_DOWNLOAD", "IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"},
        {-1, true, "IDS_LIBSHOW_DOWNLOADLISTDLG_UPLOAD", "IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"},
        {Dlg::kStateTimedOut, true, "IDS_LIBSHOW_DOWNLOADLISTDLG_UPLOAD", "IDS_TRANSFER_TIMED_OUT"},
        {3, false, "IDS_LIBSHOW_DOWNLOADLISTDLG_DOWNLOAD", nullptr},
        {-7, false, "IDS_LIBSHOW_DOWNLOADLISTDLG_DOWNLOAD", nullptr},
    };
    for (const Case& c : cases) {
        const QString name = QString("/acts/file%1.qor").arg(c.state);
        // The 40 bytes done and the rate of 80 are passed so that the checks below can show a new
        // row leaves them out: it starts at rate 0 and position 0, and takes just the size of 500.
        ASSERT_TRUE(dlg->AddRow(row(name, c.state, 40, 500, 80, c.fromRobot)));
        const int r = list->GetItemCount() - 1;
        EXPECT_EQ(list->GetItemText(r, Dlg::kColType), text(c.direction));
        EXPECT_EQ(list->GetItemText(r, Dlg::kColName), name);
        // Mended: a new row's rate had a form of its own ("0kbs") next to the updated rows'.
        EXPECT_EQ(list->GetItemText(r, Dlg::kColRate), "0.00kB/s");
        EXPECT_EQ(list->GetItemText(r, Dlg::kColState), c.stateName ? text(c.stateName) : QString())
            << c.state;
        EXPECT_EQ(list->GetCellInfo(r, Dlg::kColProgress).progressMax, 500u);
        EXPECT_EQ(list->GetCellInfo(r, Dlg::kColProgress).progressPos, 0u); // bytes done wait for an update
        EXPECT_FALSE(list->GetCellInfo(r, Dlg::kColType).checked());
        EXPECT_TRUE(dlg->FindRow(name));
    }
    EXPECT_FALSE(dlg->FindRow("/acts/FILE0.qor")); // exact, case-sensitive
    EXPECT_FALSE(dlg->FindRow("/acts/file0"));
}

TEST_F(QueueTest, UpdateSetsProgressRateAndStateOfItsRowOnly)
{
    // An update for an unknown file answers false and does not create a row.
    EXPECT_FALSE(dlg->UpdateRow(row("/acts/none.qor", 1)));
    ASSERT_TRUE(dlg->AddRow(row("/acts/a.qor", 0, 0, 100, 0, true)));
    ASSERT_TRUE(dlg->AddRow(row("/acts/b.qor")));
    // Checked beforehand, and the row added as coming from the robot, while the updates below say
    // the opposite: both must outlast them.
    list->SetCellCheck(0, Dlg::kColType, TRUE);

    struct Case {
        float rate;
        int32_t state;
        const char* rateText;
    };
    // The text is an eighth of the rate: 8000 gives 1000.00, 7.6 gives 0.95 and 16 gives 2.00. The
    // last case, state -1, is what the checks after the loop find.
    const Case cases[] = {{0, 0, "0.00kB/s"},    {8000, 1, "1000.00kB/s"}, {100, 1, "12.50kB/s"},
                          {7.6f, 2, "0.95kB/s"}, {0, 3, "0.00kB/s"},       {16, -1, "2.00kB/s"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(dlg->UpdateRow(row("/acts/a.qor", c.state, 300, 600, c.rate, false)));
        EXPECT_EQ(list->GetItemText(0, Dlg::kColRate), c.rateText);
        EXPECT_EQ(list->GetItemText(0, Dlg::kColState), Dlg::StateText(c.state));
    }
    EXPECT_EQ(list->GetItemText(0, Dlg::kColState), text("IDS_LIBSHOW_DOWNLOADLISTDLG_FAILED"));
    EXPECT_EQ(list->GetCellInfo(0, Dlg::kColProgress).progressPos, 300u);
    EXPECT_EQ(list->GetCellInfo(0, Dlg::kColProgress).progressMax, 600u);
    // The direction and the check stay as they were.
    EXPECT_EQ(list->GetItemText(0, Dlg::kColType), text("IDS_LIBSHOW_DOWNLOADLISTDLG_UPLOAD"));
    EXPECT_TRUE(list->GetCellInfo(0, Dlg::kColType).checked());
    // State 3 (paused) blanks the state cell.
    ASSERT_TRUE(dlg->UpdateRow(row("/acts/a.qor", 3)));
    EXPECT_EQ(list->GetItemText(0, Dlg::kColState), QString());
    // The other row is untouched.
    EXPECT_EQ(list->GetItemText(1, Dlg::kColRate), "0.00kB/s");
    EXPECT_EQ(list->GetItemText(1, Dlg::kColState), text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"));
}

TEST_F(QueueTest, AfterAHeaderSortAReportUpdatesOnlyTheFirstMatchFromTheTop)
{
    // Two rows for one file, as find-then-add from two threads can make them.
    ASSERT_TRUE(dlg->AddRow(row("/acts/a.qor", 0, 0, 100, 0, false)));
    // A different file between the two equal names, so the second match is not simply the next
    // row.
    ASSERT_TRUE(dlg->AddRow(row("/acts/c.qor")));
    ASSERT_TRUE(dlg->AddRow(row("/acts/a.qor", 0, 0, 100, 0, true)));
    dlg->show();
    // The header must be laid out on screen before a click at a position in it can hit a column.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));

    // Before sorting the upper row is the one sent to the robot.
    ASSERT_TRUE(dlg->UpdateRow(row("/acts/a.qor", 1, 10)));
    // The index gives the lowest row with the name, row 0; the equal name in row 2 stays waiting.
    EXPECT_EQ(column(Dlg::kColState), QStringList({text("IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"),
                                                   text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"),
                                                   text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD")}));

    // The user sorts by direction: "Receive" comes first.
    QHeaderView* header = list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Dlg::kColType) + 10, header->height() / 2));
    // Row 2 has moved to the top. The two "Send" rows keep the order they had, a before c.
    ASSERT_EQ(column(Dlg::kColType), QStringList({"Receive", "Send", "Send"}));
    ASSERT_EQ(names(), QStringList({"/acts/a.qor", "/acts/a.qor", "/acts/c.qor"}));

    // The sort moved the rows, so the index has to read them again. The first match is now the
    // received file, while the sent one in row 1 keeps its state and its 10 bytes.
    ASSERT_TRUE(dlg->UpdateRow(row("/acts/a.qor", 2, 100)));
    EXPECT_EQ(column(Dlg::kColState), QStringList({text("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"),
                                                   text("IDS_LIBSHOW_DOWNLOADLISTDLG_TRANSFERING"),
                                                   text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD")}));
    EXPECT_EQ(list->GetCellInfo(0, Dlg::kColProgress).progressPos, 100u);
    EXPECT_EQ(list->GetCellInfo(1, Dlg::kColProgress).progressPos, 10u);
}

TEST_F(QueueTest, OneActionChosenTwiceKeepsOneRowBackToWaiting)
{
    const QString walk = makeFile("acts/walk.qor", 1234);
    addFiles({walk});
    ASSERT_EQ(names(), QStringList({walk}));
    EXPECT_EQ(list->GetItemText(0, Dlg::kColRate), "0.00kB/s"); // a new row
    EXPECT_EQ(list->GetCellInfo(0, Dlg::kColProgress).progressMax, 1234u);

    // Leaves the row finished, at full progress and 500.00kB/s, so that the second choice has
    // something to put back.
    ASSERT_TRUE(dlg->UpdateRow(row(walk, 2, 1234, 1234, 4000)));
    addFiles({walk});
    // The same absolute path finds the existing row, so it is updated and no second one is added.
    ASSERT_EQ(names(), QStringList({walk}));
    EXPECT_EQ(list->GetItemText(0, Dlg::kColRate), "0.00kB/s");
    EXPECT_EQ(list->GetItemText(0, Dlg::kColState), text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"));
    EXPECT_EQ(list->GetCellInfo(0, Dlg::kColProgress).progressPos, 0u);
    EXPECT_EQ(list->GetItemText(0, Dlg::kColType), text("IDS_LIBSHOW_DOWNLOADLISTDLG_DOWNLOAD"));

    // One dialog for each click; the details below are read from the first.
    ASSERT_EQ(fileDialogs.dialogs().size(), 2u);
    const qor::testing::RecordedFileDialog& d = fileDialogs.dialogs()[0];
    EXPECT_TRUE(d.multiple());
    EXPECT_EQ(d.options.filter, "QOR Files(*.qor)|*.qor||");
    EXPECT_EQ(d.options.title, "Choose a qor file");
    // Mended: it opened in the program's working folder; now where the user last chose its kind.
    EXPECT_EQ(d.options.rememberAs, "ActionsToSend");
    // Nothing had been chosen under that name before the first dialog, so it starts in the home
    // folder.
    EXPECT_EQ(d.options.initialFolder, QDir::homePath());
}

TEST_F(QueueTest, ActionWithSideFolderQueuesItsFilesButNotItsSubfolder)
{
    // A strict mock fails on a call that was not announced to it, so a request for sub/c.mp3 would
    // fail the test without a check of its own.
    StrictMock<qor::testing::MockIShowOrvelInfoEvent> events;
    dlg->SetEvents(&events);
    const QString wave = makeFile("acts/wave.qor", 300);
    const QString a = makeFile("acts/wave/a.mp3", 20);
    const QString b = makeFile("acts/wave/b.mp3", 30);
    makeFile("acts/wave/sub/c.mp3", 40);
    // The closing slash is part of what the dialog passes as the folder.
    const QString acts = folder.scratchPath("acts/");
    const QString side = folder.scratchPath("acts/wave/");
    {
        // The action has to be announced before its attached files, and those in name order.
        InSequence order;
        EXPECT_CALL(events, RequestSendFile(acts, QString("wave.qor"), 300, RMT_SEND_ACTION_FILE));
        EXPECT_CALL(events, RequestSendFile(side, QString("a.mp3"), 20, RMT_SEND_ATTACHED_FILE));
        EXPECT_CALL(events, RequestSendFile(side, QString("b.mp3"), 30, RMT_SEND_ATTACHED_FILE));
    }
    addFiles({wave});
    // The rows stand in the order of the requests, so row 2 is b.mp3 with its 30 bytes.
    EXPECT_EQ(names(), QStringList({wave, a, b}));
    EXPECT_EQ(list->GetCellInfo(2, Dlg::kColProgress).progressMax, 30u);
    for (const QString& state : column(Dlg::kColState))
        EXPECT_EQ(state, text("IDS_LIBSHOW_DOWNLOADLISTDLG_TOBEDOWNLOAD"));
}

// The side folder is the file name without its extension, in any case, so an upper-case name is
// announced once (as the action, not also as its own attached file), and a ".qor" inside a
// folder's name changes nothing.
TEST_F(QueueTest, SideFolderComesFromTheFileNameOnly)
{
    struct Case {
        const char* chosen;
        std::vector<const char*> files;                         // made beside it, relative to the test folder
        std::vector<std::pair<const char*, int32_t>> announced; // file names with their types
    };
    // WALK.QOR has no side folder in t1 and the folder WALK in t2. In t3 the ".qor" in the parent
    // folder's name is left alone. In t4 the folders x.qor.d and xy begin like x but are not x. In
    // t5 the chosen file has no extension, and neither the folder data nor the file walk.mp3
    // counts as its side folder.
    const Case cases[] = {
        {"t1/WALK.QOR", {}, {{"WALK.QOR", RMT_SEND_ACTION_FILE}}},
        {"t2/WALK.QOR",
         {"t2/WALK/x.mp3"},
         {{"WALK.QOR", RMT_SEND_ACTION_FILE}, {"x.mp3", RMT_SEND_ATTACHED_FILE}}},
        {"t3/x.qor.d/wave.qor",
         {"t3/x.qor.d/wave/a.mp3"},
         {{"wave.qor", RMT_SEND_ACTION_FILE}, {"a.mp3", RMT_SEND_ATTACHED_FILE}}},
        {"t4/x.qor", {"t4/x.qor.d/junk.mp3", "t4/xy/junk.mp3"}, {{"x.qor", RMT_SEND_ACTION_FILE}}},
        {"t5/data.old/walk", {"t5/data/junk.mp3", "t5/data.old/walk.mp3"}, {{"walk", RMT_SEND_ACTION_FILE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Declared before the queue, so it is destroyed after it and the queue's pointer stays
        // good for as long as the queue lives.
        StrictMock<qor::testing::MockIShowOrvelInfoEvent> events;
        // A new queue for each case, or the rows of earlier cases would be counted at the end.
        Dlg queue;
        queue.SetEvents(&events);
        const QString chosen = makeFile(c.chosen);
        for (const char* f : c.files)
            makeFile(f);
        std::vector<std::pair<QString, int32_t>> calls;
        // Takes any number of requests and records them, so a wrong one shows up in the comparison
        // below with its name and type. Folder and size are not compared here.
        EXPECT_CALL(events, RequestSendFile(_, _, _, _))
            .WillRepeatedly(
                [&](QString, QString name, int32_t, int32_t type) { calls.emplace_back(name, type); });
        fileDialogs.answer({chosen});
        queue.OnAddFile();
        std::vector<std::pair<QString, int32_t>> expected;
        for (const auto& [name, type] : c.announced)
            expected.emplace_back(name, type);
        EXPECT_EQ(calls, expected);
        // Each announced file has one row, and nothing else has been queued.
        EXPECT_EQ(queue.list()->GetItemCount(), int(expected.size()));
    }
}

TEST_F(QueueTest, UnreadableChoiceIsSkippedAndNoEventsAnnounceNothing)
{
    const QString good = makeFile("acts/good.qor", 5);
    makeFile("acts/good/one.mp3");
    // This path is built but no file is made there, so opening it fails.
    const QString missing = folder.scratchPath("acts/missing.qor");
    {
        // The end of this block destroys the mock, and that is when it checks that both expected
        // requests came.
        StrictMock<qor::testing::MockIShowOrvelInfoEvent> events;
        dlg->SetEvents(&events);
        EXPECT_CALL(events, RequestSendFile(_, QString("good.qor"), 5, RMT_SEND_ACTION_FILE));
        EXPECT_CALL(events, RequestSendFile(_, QString("one.mp3"), 10, RMT_SEND_ATTACHED_FILE));
        // The missing file comes first, to show that skipping it does not end the loop over the
        // chosen paths. The 10 bytes expected for one.mp3 are makeFile's default size.
        addFiles({missing, good});
        EXPECT_EQ(names(), QStringList({good, folder.scratchPath("acts/good/one.mp3")}));
        // Cancelling the dialog adds nothing.
        fileDialogs.cancel();
        dlg->OnAddFile();
        EXPECT_EQ(list->GetItemCount(), 2);
    }
    // Without events the files are still queued.
    dlg->SetEvents(nullptr);
    // The dialog has no receiver now: the row must still be added, and no request is made.
    const QString other = makeFile("acts/other.qor", 9);
    addFiles({other});
    EXPECT_EQ(names().last(), other);
}

TEST_F(QueueTest, ClearChosenKeepsTransferringRowsWithTheirCells)
{
    // Rows 1 and 5 are transferring and must stay. State 3 has no text, so row 4 is cleared like
    // the finished and failed ones.
    const int32_t states[] = {0, 1, 2, -1, 3, 1, 0};
    for (int i = 0; i < 7; ++i) {
        // Added first and then updated, because a new row does not show its bytes done. Row i gets
        // 10 * i, which makes each row's progress its own.
        ASSERT_TRUE(dlg->AddRow(row(QString("/acts/%1.qor").arg(i), 0, 0, 100)));
        ASSERT_TRUE(dlg->UpdateRow(row(QString("/acts/%1.qor").arg(i), states[i], 10 * i, 100)));
    }
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));

    // The user checks every row with the check-all box, then clears the chosen ones.
    QTest::mouseClick(dlg->checkAll(), Qt::LeftButton, {}, QPoint(8, dlg->checkAll()->height() / 2));
    // The click must have reached the box itself, or the clear below would have nothing to remove.
    ASSERT_TRUE(dlg->checkAll()->isChecked());
    for (int r = 0; r < 7; ++r)
        ASSERT_TRUE(list->GetCellInfo(r, Dlg::kColType).checked()) << r;
    dlg->button(Dlg::IDC_CLEAR_CHOSEN)->click();

    // Five of the seven rows are gone, and the two kept ones have moved up to rows 0 and 1.
    EXPECT_EQ(names(), QStringList({"/acts/1.qor", "/acts/5.qor"}));
    // Progress and check must move along with their row: 10 belongs to file 1 and 50 to file 5.
    EXPECT_EQ(list->GetCellInfo(0, Dlg::kColProgress).progressPos, 10u);
    EXPECT_EQ(list->GetCellInfo(1, Dlg::kColProgress).progressPos, 50u);
    EXPECT_TRUE(list->GetCellInfo(1, Dlg::kColType).checked());

    // Clearing the box unchecks every row; a clear then removes nothing.
    QTest::mouseClick(dlg->checkAll(), Qt::LeftButton, {}, QPoint(8, dlg->checkAll()->height() / 2));
    EXPECT_FALSE(list->GetCellInfo(0, Dlg::kColType).checked());
    EXPECT_FALSE(list->GetCellInfo(1, Dlg::kColType).checked());
    // A new row starts unchecked, so the clear finds no checked row and the two kept rows and this
    // one remain.
    ASSERT_TRUE(dlg->AddRow(row("/acts/new.qor")));
    dlg->OnClearChosen();
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(QueueTest, AfterAClearReportsReachTheKeptRowsInTheirNewPlaces)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(dlg->AddRow(row(QString("/acts/%1.qor").arg(i))));
    // State 1 is what saves this row from the clear below.
    ASSERT_TRUE(dlg->UpdateRow(row("/acts/2.qor", 1, 5)));
    // Setting the box from code does not send the clicked signal, so OnCheckAll is called by hand.
    dlg->checkAll()->setChecked(true);
    dlg->OnCheckAll();
    dlg->OnClearChosen();
    ASSERT_EQ(names(), QStringList({"/acts/2.qor"}));

    // The cleared files' reports are dropped; the kept file's reach it in its new first row.
    EXPECT_FALSE(dlg->FindRow("/acts/0.qor"));
    EXPECT_FALSE(dlg->UpdateRow(row("/acts/3.qor", 1, 7)));
    // The row moved from place 2 to place 0 when the others went, so a lookup that still held the
    // old place would miss it.
    ASSERT_TRUE(dlg->UpdateRow(row("/acts/2.qor", 2, 100)));
    EXPECT_EQ(list->GetCellInfo(0, Dlg::kColProgress).progressPos, 100u);
    EXPECT_EQ(list->GetItemText(0, Dlg::kColState), text("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS"));
    // Queued again, a cleared file gets a row of its own below.
    ASSERT_TRUE(dlg->AddRow(row("/acts/0.qor")));
    // The new row for the cleared file is found by name in place 1, below the kept one.
    ASSERT_TRUE(dlg->UpdateRow(row("/acts/0.qor", 1, 3)));
    EXPECT_EQ(list->GetCellInfo(1, Dlg::kColProgress).progressPos, 3u);
}

TEST_F(QueueTest, CloseHidesTheWindowAndKeepsTheRows)
{
    ASSERT_TRUE(dlg->AddRow(row("/acts/a.qor")));
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // The button rejects the dialog, which hides it; the object and its list live on.
    dlg->button(Dlg::IDC_CLOSE)->click();
    EXPECT_FALSE(dlg->isVisible());
    dlg->show();
    EXPECT_EQ(names(), QStringList({"/acts/a.qor"}));
}

// Progress reports arrive on the file sessions' threads while the user sorts the list: each
// report reaches its own row, and the last report of each file is what its row shows.
TEST_F(QueueTest, UpdatesFromFourThreadsWhileTheUserSorts)
{
    // 4 threads with 25 files each make 100 rows, and 40 reports for each file make 4000 updates.
    constexpr int kThreads = 4, kFilesPerThread = 25, kReports = 40;
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run. The rest is captured by reference and outlives them, as they are joined below.
        workers.emplace_back([&, t] {
            for (int f = 0; f < kFilesPerThread; ++f) {
                // The file number is padded to two digits, as in "/acts/t1/f07.qor". Each thread
                // has a folder name of its own, so finding and then adding cannot race with
                // another thread over one name.
                const QString name = QString("/acts/t%1/f%2.qor").arg(t).arg(f, 2, 10, QChar('0'));
                if (!dlg->FindRow(name)) dlg->AddRow(row(name, 0, 0, kReports, 0, t % 2));
            }
            for (int i = 1; i <= kReports; ++i) {
                for (int f = 0; f < kFilesPerThread; ++f) {
                    const QString name = QString("/acts/t%1/f%2.qor").arg(t).arg(f, 2, 10, QChar('0'));
                    // Reports 1 to 39 say transferring and report 40 says finished. The rate grows
                    // with the report, so the last one is 320, shown as 40.00kB/s.
                    dlg->UpdateRow(row(name, i == kReports ? 2 : 1, i, kReports, float(8 * i), t % 2));
                }
            }
            // Counted after the thread's last send has returned, so a counted thread no longer
            // needs the window's thread.
            ++finished;
        });
    }
    QHeaderView* header = list->horizontalHeader();
    int clicks = 0;
    // The workers' sends wait for this thread to handle them, so it must keep pumping messages
    // until all four are done. Joining them first would leave both sides waiting for each other.
    while (finished.load() < kThreads) {
        // Goes through the five columns in turn, so the rows are sorted again and again while
        // reports come in.
        const int column = clicks++ % Dlg::kColumnCount;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        // The condition is false throughout, so this handles messages until its short time limit
        // runs out.
        qor::pumpingWait([] { return false; }, 2);
    }
    for (std::thread& w : workers)
        w.join();

    // The rows end up in whatever order the last sort and the reports left, so the checks below
    // hold for every row alike and none relies on a position.
    ASSERT_EQ(list->GetItemCount(), kThreads * kFilesPerThread);
    EXPECT_GT(clicks, 0);
    QStringList seen;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        seen << list->GetItemText(r, Dlg::kColName);
        EXPECT_EQ(list->GetItemText(r, Dlg::kColState), text("IDS_LIBSHOW_DOWNLOADLISTDLG_SUCESS")) << r;
        EXPECT_EQ(list->GetItemText(r, Dlg::kColRate), Dlg::RateText(8 * kReports)) << r;
        EXPECT_EQ(list->GetCellInfo(r, Dlg::kColProgress).progressPos, DWORD(kReports)) << r;
    }
    // As many different names as rows means that no file was added twice and no row lost its name.
    seen.removeDuplicates();
    EXPECT_EQ(seen.size(), kThreads * kFilesPerThread);
}

// A plain TEST, without the fixture that the other tests build on.
TEST(QueueWithoutTemplate, RowOperationsAnswerFalse)
{
    // No program folder: no resource library, so no template.
    Dlg queue;
    // The test makes sense just when the template could not be built, so it is skipped if a window
    // came up after all.
    if (queue.hasWindow()) GTEST_SKIP() << "the resource library is reachable without a program folder";
    EXPECT_FALSE(queue.AddRow(row("/acts/a.qor")));
    EXPECT_FALSE(queue.FindRow("/acts/a.qor"));
    EXPECT_FALSE(queue.UpdateRow(row("/acts/a.qor")));
    // The list is null here; both commands must return before they use it.
    queue.OnClearChosen();
    queue.OnCheckAll();
}

} // namespace
