// The exported time ruler used the way an outside program uses it: a library of the test's own
// (ruler_host.cpp) links QORMotionEditor, creates the ruler under the test's window and reads its
// range. Nothing of the ruler is compiled into this test.
#include "common/testing/program_folder.h"

#include <QDialog>
#include <QTest>

extern "C" QWidget* RulerHostCreate(QWidget* host);
extern "C" int RulerHostRange(QWidget* ruler, int range);

namespace
{

using RulerHostTest = qor::testing::UiTest;

TEST_F(RulerHostTest, AnOutsideLibraryCreatesTheRulerUnderItsWindowAndReadsItsRange)
{
    QWidget host;
    host.resize(600, 100);
    QWidget* ruler = RulerHostCreate(&host);
    ASSERT_NE(ruler, nullptr);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    EXPECT_EQ(ruler->parentWidget(), &host);
    EXPECT_TRUE(ruler->isVisible());
    EXPECT_FALSE(ruler->isWindow());
    EXPECT_STREQ(ruler->metaObject()->className(), "CQORTimeLineDlg");
    EXPECT_NE(qobject_cast<QDialog*>(ruler), nullptr);
    EXPECT_EQ(RulerHostRange(ruler, 0), 3000);
    EXPECT_EQ(RulerHostRange(ruler, 100), 100);
    EXPECT_EQ(RulerHostRange(&host, 0), -1);
}

} // namespace
