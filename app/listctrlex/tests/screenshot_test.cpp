// Under Xvfb with the xcb platform: a list with every cell kind, a selected row and disabled
// cells, with English and Chinese texts, written as pictures for a person to look at.
#include "list_fixture.h"
#include "common/testing/window_shot.h"

#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace listtest
{
namespace
{

// Builds the same four-row list once for each set of texts and saves two pictures of it: the
// dialog alone, then the dialog with a combo open over a choice cell. The test checks that the
// windows appear and the files are written; how they look is left to a person. A Texts entry
// supplies the words and the file name, while kinds, progress and check states are shared, so the
// pictures differ only in language.
struct Texts {
    const char* file;
    const char* headings[kColCount];
    // Indexed by row, then by Col. The progress entry is empty because that column draws its text
    // from the position.
    const char* rows[4][kColCount];
    const char* choices[3];
};

TEST(ListCtrlExScreenshot, EveryCellKindInEnglishAndChinese)
{
    // The skip also ends the test, so no window is made on other platforms.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    const Texts cases[] = {
        {"listctrlex-eng",
         {"Type", "Pick A", "Progress", "Pick B", "Speed", "Retries", "Status"},
         {{"Send", "Head", "", "Fast", "Fast", "3", "Waiting"},
          {"Send", "Arms", "", "Slow", "Normal", "12", "Transferring"},
          {"Receive", "Legs", "", "Fast", "Slow", "0", "Done"},
          {"Send", "Body", "", "Slow", "Normal", "5", "Failed"}},
         {"Fast", "Normal", "Slow"}},
        {"listctrlex-chs",
         {"类型", "选择A", "进度", "选择B", "速度", "重试", "状态"},
         {{"下载", "头部", "", "快", "快速", "3", "等待传输"},
          {"下载", "手臂", "", "慢", "普通", "12", "正在传输"},
          {"上传", "腿部", "", "快", "慢速", "0", "传输成功"},
          {"下载", "身体", "", "慢", "普通", "5", "传输失败"}},
         {"快速", "普通", "慢速"}},
    };
    for (const Texts& t : cases) {
        QWidget dialog;
        dialog.resize(760, 170);
        auto* list = new CListCtrlEx(&dialog);
        list->setGeometry(10, 10, 740, 150);
        // These three arrays follow the order of Col, as the headings do; a new column needs an
        // entry in each.
        const int formats[kColCount] = {LVCFMT_CENTER, LVCFMT_LEFT,  LVCFMT_CENTER, LVCFMT_LEFT,
                                        LVCFMT_LEFT,   LVCFMT_RIGHT, LVCFMT_LEFT};
        const int widths[kColCount] = {90, 90, 150, 90, 110, 80, 120};
        const int kinds[kColCount] = {kCellCheckBox, kCellRadio, kCellProgress, kCellRadio,
                                      kCellChoice,   kCellEdit,  kCellText};
        for (int c = 0; c < kColCount; ++c) {
            // The texts are UTF-8 bytes and are decoded explicitly, which the Chinese ones depend
            // on.
            list->InsertColumn(c, QString::fromUtf8(t.headings[c]), formats[c], widths[c]);
            list->SetColumnKind(c, kinds[c]);
        }
        list->SetOptions(kOptionShowPercent | kOptionSortOnHeaderClick);
        for (int r = 0; r < 4; ++r) {
            list->InsertItem(r, QString::fromUtf8(t.rows[r][0]));
            for (int c = 1; c < kColCount; ++c)
                list->SetItemText(r, c, QString::fromUtf8(t.rows[r][c]));
            list->GetCellInfo(r, kColChoice).items = {QString::fromUtf8(t.choices[0]),
                                                      QString::fromUtf8(t.choices[1]),
                                                      QString::fromUtf8(t.choices[2])};
        }
        // Pairs of position and maximum: an empty bar, 37%, a maximum of 0 that counts as
        // complete, and a full bar.
        const DWORD progress[4][2] = {{0, 100}, {37, 100}, {0, 0}, {100, 100}};
        for (int r = 0; r < 4; ++r) {
            list->SetProgressMax(r, kColProgress, progress[r][1]);
            list->SetProgressPos(r, progress[r][0]);
        }
        list->SetCellCheck(1, kColCheck, TRUE);
        list->SetCellCheck(2, kColCheck, TRUE);
        list->SetCellCheck(3, kColCheck, TRUE);
        list->SetCellCheck(1, kColRadioB, TRUE);
        // Row 3: every cell disabled, its check box and radio button checked.
        for (int c = 0; c < kColCount; ++c)
            list->GetCellInfo(3, c).flags &= ~kCellEnabled;
        // Written as a flag, this bypasses the list's own check handling. The button checked in
        // column B is in another group and stays checked.
        list->GetCellInfo(3, kColRadioA).flags |= kCellChecked;
        list->selectRow(1);

        dialog.show();
        // Being on the screen is enough for a picture, so unlike the fixture this does not wait
        // for the window to become active.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(200);
        // The macro must expand to a string literal. mkpath() creates missing parent directories
        // and accepts an existing one.
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString file = dir + "/" + t.file + ".png";
        // save() returns false if the file cannot be written. The ASSERT then ends the whole test,
        // including any language still to come.
        ASSERT_TRUE(dialog.grab().save(file));
        std::printf("screenshot: %s\n", qPrintable(file));

        // The in-place combo open over a choice cell.
        list->ShowInPlaceEditor(kCellChoice, 0, kColChoice);
        // current() is dereferenced next, so the test has to stop here if no editor opened.
        ASSERT_NE(CInPlaceCombo::current(), nullptr);
        CInPlaceCombo::current()->showPopup();
        // The popup is a top-level window of its own, reached through the combo's view, and is
        // waited for separately.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(CInPlaceCombo::current()->view()->window()));
        QTest::qWait(200);
        const QString withCombo = dir + "/" + t.file + "-choice.png";
        // The dialog with the combo's list over it.
        ASSERT_TRUE(qor::testing::windowShot(&dialog).save(withCombo));
        std::printf("screenshot: %s\n", qPrintable(withCombo));
        // Closes the popup before the dialog and its list are destroyed at the end of this pass.
        CInPlaceCombo::current()->hidePopup();
    }
}

} // namespace
} // namespace listtest
