// The music panel and its chooser driven as the layer and the user drive them: choosing a file
// through the file dialog, its length in ticks, the blocks made from it, the music folder that
// keeps every block's file, and the path record.
#include "motioneditor/music/options_music_dlg.h"

#include "common/motion_editor.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "motioneditor/layers/option_panel_factory.h"
#include "motioneditor/ledpanels/headed_list.h"
#include "motioneditor/music/music_files.h"
#include "motioneditor/music/music_length.h"
#include "motioneditor/records/extension_records.h"
#include "motioneditor/testing/recording_option_events.h"
#include "uibase/language.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace qor::motion;
using namespace qor::motion::testing;
using Call = RecordingOptionEvents::Call;
namespace records = qor::records;

namespace
{

// Drives a panel without its layer: the tests hand it the data themselves, and the recording
// events object stands where the layer would, so a test can compare the exact calls the panel
// makes. A test that changes the data through addGroup must call SetData afterwards for the panel
// to show it.
class MusicPanel : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder.path("Music")));
        panel = new COptionsMusicDlg;
        ASSERT_TRUE(panel->Create(nullptr, &events));
        // The panel needs the events object to be created and the events object needs the panel,
        // so the second link is made once both exist.
        events.setPanel(panel);
        host.resize(1000, 300);
        panel->GetCWnd()->setParent(&host);
        panel->GetCWnd()->setGeometry(0, 0, 1000, 300);
        panel->GetCWnd()->show();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        // The panel is null here if SetUp failed before making it. A test that replaces the panel
        // leaves the new one to be released here.
        if (panel) panel->Release();
    }

    CMusicChooseDialog& chooser() { return panel->Chooser(); }
    QPushButton* button(int id) { return chooser().Button(id); }
    QString field(int id) { return chooser().Edit(id)->text(); }
    bool blockButtonsEnabled()
    {
        return button(CMusicChooseDialog::IDC_BTN_ADD)->isEnabled() &&
               button(CMusicChooseDialog::IDC_BTN_MODIFY)->isEnabled() &&
               button(CMusicChooseDialog::IDC_BTN_INSERT)->isEnabled();
    }
    // Not the negation of blockButtonsEnabled: with one button enabled and two disabled both
    // functions return false, so a mixed state fails either check.
    bool blockButtonsDisabled()
    {
        return !button(CMusicChooseDialog::IDC_BTN_ADD)->isEnabled() &&
               !button(CMusicChooseDialog::IDC_BTN_MODIFY)->isEnabled() &&
               !button(CMusicChooseDialog::IDC_BTN_INSERT)->isEnabled();
    }
    // A file of the test's own beside the program folder.
    QString makeFile(const QString& name, const QByteArray& bytes = "music")
    {
        const QString path = folder.scratchPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Chooses the file through the Choose button and the file dialog.
    void choose(const QString& path)
    {
        fileDialogs.answer({path});
        QTest::mouseClick(button(CMusicChooseDialog::IDC_BTN_CHOOSE), Qt::LeftButton);
    }
    void click(int id) { QTest::mouseClick(button(id), Qt::LeftButton); }
    // Sorted by name, so that comparisons with a fixed list do not depend on the order of the file
    // system.
    QStringList musicFiles() const { return QDir(folder.path("Music")).entryList(QDir::Files, QDir::Name); }
    // Reads what the list shows, which can differ from the names in the data, as after a modify.
    QStringList blockTexts() const
    {
        QStringList out;
        for (int r = 0; r < panel->BlockList()->count(); ++r)
            out << panel->BlockList()->item(r)->text();
        return out;
    }
    // Appends a group straight to the data, past the panel: no event is recorded and no file
    // reaches the music folder. Blocks get the ids 1, 2, 3 and so on in the order given.
    CActionBlockGroupManager* addGroup(int id, const std::vector<std::pair<QString, int>>& blocks)
    {
        auto group = std::make_unique<CActionBlockGroupManager>();
        group->id = id;
        const int count = data.GroupCount();
        // Groups follow each other without a gap: the first starts at 0, a later one where the
        // last one ends.
        group->startTime = count > 0 ? data.GroupAt(count - 1)->endTime : 0;
        int blockId = 1;
        for (const auto& [name, run] : blocks) {
            auto* block = new CActionBlockData;
            block->id = blockId++;
            block->setName(name);
            block->runTime = run;
            group->AddBlock(block);
        }
        // The end depends on the blocks, so it is worked out after the last one is added.
        group->RecalcEndTime();
        // Taken before release() empties the unique_ptr; the group then belongs to the data and
        // the caller gets a plain pointer to it.
        CActionBlockGroupManager* kept = group.get();
        data.AddGroup(group.release());
        return kept;
    }

    // Two lengths let a test tell which file was measured: .wav gives 12345 / 50 = 246 whole
    // ticks, other names 4000 / 50 = 80.
    ScopedMusicLength lengths{[](const QString& path) { return path.endsWith(".wav") ? 12345 : 4000; }};
    QWidget host;
    records::CActionBlockDataManager data{records::LayerType::Music};
    RecordingOptionEvents events{&data};
    COptionsMusicDlg* panel = nullptr;
};

// The bytes a block is expected to carry for this path, built with the record class and not with
// the chooser under test.
QByteArray musicRecord(const QString& path)
{
    records::MusicPathRecord r;
    r.path = path;
    return r.toBytes();
}

} // namespace

TEST_F(MusicPanel, TheMusicLayerMakesThisPanelWithTheMusicTextsAndNoGroupMenu)
{
    ILayerOptionHandler* made = MakeOptionPanel(LAYER_MUSIC);
    ASSERT_NE(dynamic_cast<COptionsMusicDlg*>(made), nullptr);
    made->Release();
    EXPECT_EQ(panel->GroupList()->headerText(), language_loadstringa("ID_TEXT_MUSIC_GROUP"));
    EXPECT_EQ(panel->BlockList()->headerText(), language_loadstringa("ID_TEXT_MUSIC_BLOCK"));
    EXPECT_EQ(button(CMusicChooseDialog::IDC_BTN_CHOOSE)->text(), language_loadstringa("IDC_BUTTON_CHOOSE"));
    EXPECT_EQ(chooser().GetCWnd()->geometry(), QRect(505, 0, 494, 300));

    addGroup(1, {{"a.mp3", 10}});
    panel->SetData(&data, 1);
    bool opened = false;
    QObject scope; // the wait ends with the test
    // Set up before the event is sent, since a menu that opened would wait for input inside
    // sendEvent. Closing it turns that into a failed check instead of a hanging test.
    qor::testing::whenPopupMenuOpens(
        [&](QMenu* menu) {
            opened = true;
            menu->close();
        },
        &scope);
    QListWidget* list = panel->GroupList();
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(events.calls().empty());
    // The command is also sent directly, so the group delete has to be refused by the handler and
    // not just be missing from a menu.
    panel->OnCommand(CBlockListPanel::ID_MENU_GROUP_DELETE);
    EXPECT_TRUE(events.calls().empty());
}

TEST_F(MusicPanel, EveryLabelOfTheChooserEndsInItsLanguagesColon_StopTimeHadNone)
{
    struct Case {
        int language;
        QStringList labels; // play time, stop time, music file
    };
    const Case cases[] = {{qor::kLanguageChinese, {"播放时间：", "停止时间：", "音乐路径："}},
                          {qor::kLanguageEnglish, {"Play time:", "Stop time:", "Music file:"}}};
    for (const Case& c : cases) {
        folder.useLanguage(c.language);
        // The labels take their texts as the panel is made.
        panel->Release();
        panel = new COptionsMusicDlg;
        // The texts are read without showing the panel, so it needs no size or visible window
        // here, unlike in SetUp.
        ASSERT_TRUE(panel->Create(&host, &events));
        QStringList shown;
        // The ids stand in the order of Case::labels, because the texts are joined and compared as
        // one string.
        for (int id : {10196, 10097, 10197}) {
            auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(chooser().GetCWnd(), id));
            ASSERT_NE(label, nullptr) << id;
            shown << label->text();
        }
        EXPECT_EQ(shown.join(" | ").toStdString(), c.labels.join(" | ").toStdString());
    }
    // The motion panel's own "Stop time" stays as its "Run time" neighbour is, without a colon.
    EXPECT_EQ(language_loadstringa("IDC_STATIC_STOP_TIME"), "Stop time");
}

TEST_F(MusicPanel, TheBlockButtonsWaitForAChosenFileAndACancelDisablesThemAgain)
{
    EXPECT_TRUE(blockButtonsDisabled());
    const QString wav = makeFile("song.wav");
    choose(wav);
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs()[0].options.filter, CMusicChooseDialog::kFilter);
    EXPECT_EQ(fileDialogs.dialogs()[0].options.initialFolder, QDir::homePath());
    EXPECT_TRUE(blockButtonsEnabled());
    EXPECT_EQ(chooser().m_strPath, wav);
    EXPECT_EQ(field(CMusicChooseDialog::IDC_EDIT_PLAY_TIME), "246"); // 12345 ms at 50 ms a tick
    EXPECT_EQ(field(CMusicChooseDialog::IDC_EDIT_PAUSE_TIME), "0");
    EXPECT_EQ(field(CMusicChooseDialog::IDC_EDIT_PATH), wav);

    fileDialogs.cancel();
    click(CMusicChooseDialog::IDC_BTN_CHOOSE);
    // The first dialog opened in the home folder; after a choice the next one opens in the folder
    // of the chosen file.
    EXPECT_EQ(fileDialogs.dialogs()[1].options.initialFolder, QFileInfo(wav).absolutePath());
    EXPECT_TRUE(blockButtonsDisabled());
    // The chosen path and the path field part here: a cancel empties m_strPath while the field
    // keeps its text.
    EXPECT_TRUE(chooser().m_strPath.isEmpty());
    EXPECT_EQ(field(CMusicChooseDialog::IDC_EDIT_PATH), wav); // the fields keep what they showed
}

TEST_F(MusicPanel, AddWithAnEmptyPathCallsNothing)
{
    addGroup(1, {{"", 10}});
    // The order is what sets up this state. Choosing enables the buttons, and showing the nameless
    // block afterwards empties the path field without disabling them, so the clicks reach their
    // handlers with an empty path.
    choose(makeFile("a.mp3"));
    panel->SetData(&data, 1); // the shown block has no name: the path field is empty
    ASSERT_TRUE(blockButtonsEnabled());
    ASSERT_TRUE(field(CMusicChooseDialog::IDC_EDIT_PATH).isEmpty());
    // Drops the calls made while setting up, so that what is recorded below comes from the three
    // clicks.
    events.clear();
    for (int id : {CMusicChooseDialog::IDC_BTN_ADD, CMusicChooseDialog::IDC_BTN_MODIFY,
                   CMusicChooseDialog::IDC_BTN_INSERT})
        click(id);
    EXPECT_TRUE(events.calls().empty());
    EXPECT_EQ(blockTexts(), QStringList{""});
}

TEST_F(MusicPanel, AddedBlocksNameTheirFileAndTheMusicFolderKeepsEveryFile)
{
    // With -1 no group is shown, so the first add has to make the group as well as the block.
    panel->SetData(&data, -1);
    const QString a = makeFile("a.mp3");
    choose(a);
    events.clear();
    click(CMusicChooseDialog::IDC_BTN_ADD);
    ASSERT_EQ(data.GroupCount(), 1);
    const CActionBlockData* first = data.GroupAt(0)->BlockAt(0);
    EXPECT_EQ(first->name(), "a.mp3");
    EXPECT_EQ(first->runTime, 80); // 4000 ms at 50 ms a tick
    EXPECT_EQ(first->extData(), musicRecord(a));
    // Only the first call is compared; its -1 is the group id from SetData, as there was no group
    // when the button was pressed.
    EXPECT_EQ(events.calls()[0], (Call{RecordingOptionEvents::kAddBlock, -1, -1, 0}));
    EXPECT_EQ(musicFiles(), QStringList{"a.mp3"});

    choose(makeFile("b.wav"));
    click(CMusicChooseDialog::IDC_BTN_ADD);
    EXPECT_EQ(blockTexts(), (QStringList{"a.mp3", "b.wav"}));
    // The added block becomes the shown row.
    EXPECT_EQ(panel->BlockRow(), 1);
    EXPECT_EQ(musicFiles(), (QStringList{"a.mp3", "b.wav"}));

    // Deleting blocks leaves the folder alone.
    panel->BlockList()->selectAll();
    panel->OnCommand(CBlockListPanel::ID_MENU_BLOCK_DELETE);
    // The group stays in the data with no blocks left, and the panel then has no block row.
    EXPECT_EQ(data.GroupAt(0)->BlockCount(), 0);
    EXPECT_EQ(panel->BlockRow(), -1);
    EXPECT_EQ(musicFiles(), (QStringList{"a.mp3", "b.wav"}));
}

TEST_F(MusicPanel, ALongFileNameGivesAThirtyUnitDescription)
{
    panel->SetData(&data, -1);
    const QString name = QString(36, QChar('n')) + ".mp3"; // 40 characters
    choose(makeFile(name));
    click(CMusicChooseDialog::IDC_BTN_ADD);
    const CActionBlockData* block = data.GroupAt(0)->BlockAt(0);
    // The cut takes the ".mp3" with it, leaving thirty times "n". The full name survives in the
    // block's path record and in the music folder, so the block's name must not be used to find
    // the file.
    EXPECT_EQ(block->name(), name.left(30));
    EXPECT_EQ(blockTexts(), QStringList{name.left(30)});
    records::MusicPathRecord record;
    ASSERT_TRUE(record.read(block->extData().constData(), int(block->extData().size())));
    EXPECT_EQ(record.path, folder.scratchPath(name));
    EXPECT_EQ(musicFiles(), QStringList{name});
}

TEST_F(MusicPanel, ModifyReportsTheChangeAndKeepsTheRowTextAndAVanishedFileIsReported)
{
    addGroup(1, {{"old.mp3", 30}, {"two.mp3", 10}});
    panel->SetData(&data, 1);
    // SetData shows the last block, so the first row has to be clicked for the modify to act on
    // "old.mp3".
    QTest::mouseClick(panel->BlockList()->viewport(), Qt::LeftButton, {},
                      panel->BlockList()->visualItemRect(panel->BlockList()->item(0)).center());
    const QString gone = makeFile("gone.wav");
    choose(gone);
    // Removed after the choice, when its length is already measured, so what fails is the copy
    // into the music folder.
    ASSERT_TRUE(QFile::remove(gone));
    // The answer to the message box is given ahead, because the box opens during the click below.
    boxes.expect(IDOK);
    events.clear();
    click(CMusicChooseDialog::IDC_BTN_MODIFY);

    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(gone));
    // Exactly one call, carrying the difference and not the new length: 246 - 30 = 216 ticks for
    // group 1.
    EXPECT_EQ(events.calls(),
              (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, 246 - 30}}));
    const CActionBlockData* block = data.FindGroup(1)->FindBlock(1);
    // The failed copy does not undo the edit: name, length and path record are all those of the
    // missing file.
    EXPECT_EQ(block->name(), "gone.wav");
    EXPECT_EQ(block->runTime, 246);
    EXPECT_EQ(block->extData(), musicRecord(gone));
    EXPECT_EQ(blockTexts(), (QStringList{"old.mp3", "two.mp3"})); // until the group is shown again
    EXPECT_TRUE(musicFiles().isEmpty());
}

TEST_F(MusicPanel, InsertReportsItsRunAndStopTime)
{
    addGroup(1, {{"a.mp3", 10}, {"b.mp3", 10}});
    panel->SetData(&data, 1);
    QTest::mouseClick(panel->BlockList()->viewport(), Qt::LeftButton, {},
                      panel->BlockList()->visualItemRect(panel->BlockList()->item(0)).center());
    choose(makeFile("c.mp3"));
    events.clear();
    click(CMusicChooseDialog::IDC_BTN_INSERT);
    // The whole new block counts as the change: 80 ticks of play plus a pause of 0.
    EXPECT_EQ(events.calls(), (std::vector<Call>{{RecordingOptionEvents::kGroupTimeChanged, 1, -1, 80}}));
    // The new block goes in front of the shown one. Without the click on row 0 the shown block
    // would be "b.mp3", and the new one would land between the two.
    EXPECT_EQ(blockTexts(), (QStringList{"c.mp3", "a.mp3", "b.mp3"}));
    // The blocks "a.mp3" and "b.mp3" were put into the data directly, so no file of theirs was
    // copied.
    EXPECT_EQ(musicFiles(), QStringList{"c.mp3"});
}

TEST_F(MusicPanel, TheMeasuredLengthOfARealFileGivesThePlayTime)
{
    // Takes the place of the fixture's fixed lengths, so that the file is really measured.
    ScopedMusicLength real{[](const QString& path) { return CMediaMusicLength().LengthMs(path); }};
    // 3000 letters "x" are not playable music, so the measured length is 0 in spite of the file's
    // name and size.
    const QString noise = makeFile("noise.mp3", QByteArray(3000, 'x'));
    panel->SetData(&data, -1);
    choose(noise);
    EXPECT_EQ(chooser().m_nPlayTime, 0);
    click(CMusicChooseDialog::IDC_BTN_ADD); // a block of length 0 all the same
    ASSERT_EQ(data.GroupCount(), 1);
    EXPECT_EQ(data.GroupAt(0)->BlockAt(0)->runTime, 0);
    EXPECT_EQ(blockTexts(), QStringList{"noise.mp3"});
}

TEST_F(MusicPanel, APathRecordRoundTripsInUtf8AndARefusedOrEmptyRecordKeepsThePath)
{
    const QString path = folder.scratchPath("音乐/café.wav");
    chooser().m_strPath = path;
    char* bytes = nullptr;
    const int len = chooser().BuildMusicRecord(&bytes);
    // QByteArray copies the bytes, so the buffer, which belongs to the caller, can be freed right
    // after.
    const QByteArray record(bytes, len);
    delete[] bytes;
    // Eight bytes come before the path, whose length counts UTF-8 bytes and not characters:
    // "音乐/café.wav" is 11 characters but 16 bytes.
    EXPECT_EQ(len, 8 + path.toUtf8().size());
    chooser().m_strPath = "shown.wav";
    chooser().LoadMusicRecord(record.constData(), len);
    EXPECT_EQ(chooser().m_strPath, path);

    const QByteArray empty = musicRecord(QString());
    QByteArray refused = record;
    refused[4] = char(refused[4] + 1); // the path runs past the record
    // Four records that must leave the path alone: one with an empty path, one whose length is too
    // large, one shorter than the eight leading bytes, and one missing the last byte of its path.
    for (const QByteArray& r : {empty, refused, record.left(7), record.left(len - 1)}) {
        // Set again for each record, so that a change made by one cannot hide behind the next.
        chooser().m_strPath = "shown.wav";
        chooser().LoadMusicRecord(r.constData(), int(r.size()));
        EXPECT_EQ(chooser().m_strPath, "shown.wav");
    }

    // A shown block with such a record shows its name.
    auto* group = addGroup(1, {{"named.wav", 10}, {"other.wav", 10}});
    group->BlockAt(0)->SetExtData(record.constData(), int(record.size()));
    group->BlockAt(1)->SetExtData(refused.constData(), int(refused.size()));
    panel->SetData(&data, 1);
    // The last block is shown first. Its record is refused, so the field falls back to the block's
    // name.
    EXPECT_EQ(field(CMusicChooseDialog::IDC_EDIT_PATH), "other.wav");
    QTest::mouseClick(panel->BlockList()->viewport(), Qt::LeftButton, {},
                      panel->BlockList()->visualItemRect(panel->BlockList()->item(0)).center());
    // A readable record wins over the name: the field shows the full path and not "named.wav".
    EXPECT_EQ(field(CMusicChooseDialog::IDC_EDIT_PATH), path);
    // The play time comes from the stored block, 10 ticks, and not from the 246 that a .wav file
    // would measure.
    EXPECT_EQ(field(CMusicChooseDialog::IDC_EDIT_PLAY_TIME), "10");
}
