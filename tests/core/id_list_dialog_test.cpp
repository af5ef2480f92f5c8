// The file-choice dialog: list, heading, size, selection and results.
#include "core/id_list_dialog.h"

#include "core/data_files.h"
#include "core/globals.h"
#include "platform/sounds.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace zel;

namespace {

// Checks how the file-choice dialog filters PanelIdList, shows the matches and reports the one
// picked. An entry is one string: two digits of type, sixteen of panel identifier, sixteen of
// computer identifier, then the file name. The tests fill the list with ListMatchingFiles() first,
// then run the dialog through RunModal() and read the selection after it has closed.
class IdListDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        PanelIdList = {
            QStringLiteral("04") + QStringLiteral("12AB34FFFFFFFFFF") + QStringLiteral("56CD78EEEEEEEEEE") + QStringLiteral("Bank.C04"),
            QStringLiteral("04") + QStringLiteral("12AB34AAAAAAAAAA") + QStringLiteral("56CD78EEEEEEEEEE") + QStringLiteral("Alfa.C04"),
            QStringLiteral("04") + QStringLiteral("12AB35AAAAAAAAAA") + QStringLiteral("56CD78EEEEEEEEEE") + QStringLiteral("Inna.C04"),
        };
        SetSoundSink([this](const QString& s) { sounds << s; });
    }
    void TearDown() override
    {
        // The sink captures the fixture, so it is taken away before the fixture is destroyed; a
        // later sound would write to a dead list.
        SetSoundSink({});
        PanelIdList.clear();
        ResetGlobals();
    }
    QStringList sounds;
};

// Runs the dialog modally and lets act() work on it once it is shown.
int RunModal(TFormIdList& dlg, const std::function<void()>& act)
{
    // The timer fires once exec() runs its event loop. act() has to close the dialog, or exec()
    // does not return.
    QTimer::singleShot(0, &dlg, act);
    return dlg.exec();
}

} // namespace

TEST_F(IdListDialogTest, ShowsTheMatchesAndReturnsTheChosenEntry)
{
    TFormIdList dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Wybierz"));
    // Six digits are matched with the start of the sixteen stored ones: Bank and Alfa differ only
    // after 12AB34, while Inna has 12AB35 and drops out.
    dlg.ListMatchingFiles(4, QStringLiteral("12AB34"), QStringLiteral("56CD78"));
    ASSERT_EQ(dlg.Count(), 2);
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    auto* heading = dlg.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* open = dlg.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_TRUE(list && heading && open && dlg.findChild<QPushButton*>(QStringLiteral("BitBtn2")));
    EXPECT_EQ(open->text(), QStringLiteral("Otwórz"));
    EXPECT_TRUE(open->isDefault());

    // currentRow() gives -1 for no selection, so -2 still standing afterwards means the callback
    // did not run.
    int shownRow = -2;
    const int r = RunModal(dlg, [&] {
        shownRow = list->currentRow();
        EXPECT_EQ(heading->text(), QStringLiteral("Odebrano zgłoszenie centrali:"));
        const int item = list->sizeHintForRow(0);
        EXPECT_EQ(list->height(), item * 2 + 4);
        EXPECT_GE(dlg.findChild<QWidget*>(QStringLiteral("Panel1"))->geometry().top(), list->geometry().bottom());
        list->setCurrentRow(0);
        open->click();
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(shownRow, 0);
    EXPECT_EQ(dlg.SelectedName(), QStringLiteral("Alfa"));
    // The index counts in PanelIdList, not in rows: Alfa is shown in row 0 but is entry 1 there.
    EXPECT_EQ(dlg.SelectedIndex(), 1);
    EXPECT_EQ(sounds, QStringList({QStringLiteral("TUDUDU")}));
}

TEST_F(IdListDialogTest, DoubleClickOpensAndCancelCancels)
{
    TFormIdList dlg;
    // An empty computer identifier does not narrow the choice, so Bank is still there as row 1.
    dlg.ListMatchingFiles(4, QStringLiteral("12AB34"), QString());
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    int r = RunModal(dlg, [&] {
        QListWidgetItem* second = list->item(1);
        list->setCurrentItem(second);
        emit list->itemDoubleClicked(second);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(dlg.SelectedName(), QStringLiteral("Bank"));
    EXPECT_EQ(dlg.SelectedIndex(), 0);

    r = RunModal(dlg, [&] { dlg.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click(); });
    EXPECT_EQ(r, QDialog::Rejected);
}

TEST_F(IdListDialogTest, RadioBaseHeadingAndEmptyList)
{
    PanelType = 225;
    TFormIdList dlg;
    dlg.ListMatchingFiles(225, QStringLiteral("12AB34"), QString());
    EXPECT_EQ(dlg.Count(), 0);
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("Odebrano zgłoszenie urządzenia:"));
        // With no match there is no row to measure; the height comes from one line of the font
        // plus the same 4 pixels.
        EXPECT_EQ(list->height(), list->fontMetrics().height() + 4);
        dlg.reject();
    });
    EXPECT_EQ(dlg.SelectedIndex(), -1);
    EXPECT_TRUE(dlg.SelectedName().isEmpty());
}
