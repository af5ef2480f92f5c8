/*
 * Drives the Halk editor window inside an MDI area and checks its lifetime, its pages, the
 * information memo, the masks, the help keys, the language texts and how it copes with fields a
 * definition file leaves out. A fixture test picks a version with UseVersion, which rebuilds the
 * parameter dictionary, and then calls Open, which makes the window on first use and refreshes the
 * page. Window and tests meet in global data such as PanelData, InfoText and LoggedUser, so a
 * value must be in place before the refresh that is to show it. A test that closes the window
 * itself also sets `form` to null, as Open makes a new window only then.
 */
#include "core/definition_files.h"
#include "editors/common/edit_masks.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/language_module.h"
#include "platform/help.h"
#include "editors/halk/halk_texts.h"
#include "halk_editor_support.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace zel;
using namespace zel::test;

namespace {

class HalkEditorWindowTest : public HalkEditorTest {
protected:
    // Runs after a failed ASSERT too, so the file name set by the memo test is gone before the
    // base class closes the window.
    void TearDown() override
    {
        DataFileName.clear();
        HalkEditorTest::TearDown();
    }
    QString ActivePage() const { return form->PC1()->currentWidget()->objectName(); }
    // A name that matches no page gives index -1, for which Qt answers false, so it reads the same
    // as a hidden tab.
    bool TabShown(QTabWidget* tabs, const char* name) const
    {
        return tabs->isTabVisible(tabs->indexOf(tabs->findChild<QWidget*>(QString::fromLatin1(name))));
    }
};

} // namespace

TEST_F(HalkEditorWindowTest, AnMdiChildThatSetsAndClearsItsVariable)
{
    UseVersion(4);
    Open(QStringLiteral("TabSheetInfo"));
    // The cast brings the form to the interface type before the pointers are compared, since a
    // base class part can lie at another address than the whole object.
    EXPECT_EQ(FormDn, static_cast<HalkEditorServices*>(form));
    // The parent is the frame that the MDI area puts round a child widget, not the area itself.
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->mdiArea(), area.get());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(form->windowTitle().isEmpty());
    EXPECT_TRUE(FormDn->IsShowing());
    EXPECT_EQ(FormDn->TabSheetLCDCaption(), QStringLiteral("Manipulatory LCD"));

    // One window at most: asked again, the same one is shown.
    EXPECT_EQ(CreateHalkEditor(area.get()), form);
    EXPECT_EQ(area->subWindowList().size(), 1);

    // Made active again after another child, it is full size again.
    sub->showNormal();
    // The area wraps the new widget and owns it from here. The first child was taken out of full
    // size before this, so the check below can only pass if activation maximizes it again.
    auto* other = area->addSubWindow(new QWidget);
    other->show();
    area->setActiveSubWindow(other);
    area->setActiveSubWindow(sub);
    EXPECT_TRUE(sub->isMaximized());

    FormDn->CloseWindow();
    QApplication::processEvents();
    EXPECT_EQ(FormDn, nullptr);
    // The fixture's pointer is not cleared by the window, so it is dropped by hand once the window
    // is closed.
    form = nullptr;
}

TEST_F(HalkEditorWindowTest, PagesInOrderAndTheInformationPageFirst)
{
    UseVersion(4);
    Open(QStringLiteral("TabSheetInfo"));
    const char* pages[] = {"TabSheetInfo", "TabSheetOpc", "TabSheetLCD", "TabSheetWe", "TabSheetStr",
                           "TabSheetWy",   "TabSheetMon", "TabSheetTel", "TabSheetLCDtbl"};
    const char* captions[] = {"Informacje", "Opcje", "Manipulatory LCD", "Wejścia", "Strefy",
                              "Wyjścia",    "Monitoring", "Powiadamianie", "_LCD_"};
    // Must hold before the loop, which dereferences the page at each index up to 8.
    ASSERT_EQ(form->PC1()->count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(form->PC1()->widget(i)->objectName(), QString::fromLatin1(pages[i]));
        EXPECT_EQ(form->PC1()->tabText(i), U(captions[i]));
    }
    EXPECT_EQ(ActivePage(), QStringLiteral("TabSheetInfo"));
    // A hidden tab keeps its index in a QTabWidget, which is why this page still counts among the
    // nine above.
    EXPECT_FALSE(TabShown(form->PC1(), "TabSheetLCDtbl")); // a service view

    // Switching to the inputs fills the grid from the image in use now.
    PanelData[czulosc_we.a] = 10;
    form->ShowPage(QStringLiteral("TabSheetWe"));
    // The byte was written after the window had been made, so the text proves a fresh read. The
    // value 10 shows as 160 ms., that is 16 ms for each unit.
    EXPECT_EQ(Grid("SG_we")->Cells(5, 1), QStringLiteral("160 ms."));
}

TEST_F(HalkEditorWindowTest, TheServiceSwitchShowsTheRawLcdPage)
{
    // Set before the window is made. Without it the same page stays hidden, as the page order test
    // checks.
    ServiceMode = true;
    UseVersion(4);
    Open(QStringLiteral("TabSheetInfo"));
    EXPECT_TRUE(TabShown(form->PC1(), "TabSheetLCDtbl"));
}

TEST_F(HalkEditorWindowTest, TelimPageFollowsTheVersionFromTheNextRefresh)
{
    UseVersion(5);
    Open(QStringLiteral("TabSheetMon"));
    EXPECT_FALSE(TabShown(form->PageControl2(), "TabSheetTelim"));
    UseVersion(6); // a type 6 file was opened; the main window refreshes
    // UseVersion changes only the global data. The open window learns of the new type in this
    // call, without being made again.
    form->PC1Change();
    EXPECT_TRUE(TabShown(form->PageControl2(), "TabSheetTelim"));
}

TEST_F(HalkEditorWindowTest, DownloadCodesFollowTheRightOnEveryPage)
{
    // User 2 has every right except rtCodes, so the locked edits can be put down to that one
    // right.
    LoggedUser = 2;
    UseVersion(6);
    Open(QStringLiteral("TabSheetInfo"));
    for (const char* page : {"TabSheetWe", "TabSheetStr", "TabSheetOpc", "TabSheetInfo"}) {
        form->ShowPage(QString::fromLatin1(page));
        EXPECT_FALSE(Find<QLineEdit>("Edit2")->isEnabled()) << page;
        EXPECT_FALSE(Find<QLineEdit>("Edit3")->isEnabled()) << page;
    }
    // The page stays the same and only the user changes, so the refresh alone has to unlock the
    // edit.
    LoggedUser = 1;
    form->PC1Change();
    EXPECT_TRUE(Find<QLineEdit>("Edit2")->isEnabled());
}

TEST_F(HalkEditorWindowTest, InformationMemo)
{
    UseVersion(4);
    const QByteArray text = "Obiekt\r\nul. Prosta 1";
    // The text begins at index 1. Byte 0 is not part of it and must still be 0 after the memo is
    // stored.
    std::copy(text.begin(), text.end(), InfoText.begin() + 1);
    Open(QStringLiteral("TabSheetInfo"));
    auto* memo = Find<QPlainTextEdit>("Memo1");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Obiekt\nul. Prosta 1"));
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo2")->toPlainText().startsWith(QStringLiteral("Nazwa:\n\nWłaściciel:")));

    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral(" m"));
    FormDn->Memo1Exit(); // the File menu stores the memo before a save
    // The memo shows a bare line feed, but the stored text has both break characters again: 6 + 2
    // + 12 characters and the 2 typed ones make 22.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(InfoText.data()) + 1, 22), QByteArray("Obiekt\r\nul. Prosta 1 m"));
    EXPECT_EQ(InfoText[0], 0);

    FormDn->ClearMemo1();
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    // Data of the oldest format: ten lines of up to 50 characters, more than
    // the memo takes by typing; all are shown, typing stops, and the memo
    // stores its first 500 characters.
    InfoText.fill(0);
    // Each line is a record of 51 bytes, a length byte of 50 and then its characters. Record k
    // starts at 51 * k, so the tenth has its length at 459 and its letters at 460 to 509.
    for (int k = 0; k < 10; ++k) {
        InfoText[size_t(51 * k)] = 50;
        for (int i = 1; i <= 50; ++i) InfoText[size_t(51 * k + i)] = uint8_t('a' + k);
    }
    DataFileName = QStringLiteral("STARY.Vdf");
    FormDn->ShowInfoText();
    const QStringList lines = memo->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[9], QString(50, u'j'));
    memo->moveCursor(QTextCursor::End);
    // The ten lines with their nine breaks make 509 characters, already over the limit. The
    // letters in the data run from a to j, so a y could only come from this key.
    QTest::keyClicks(memo, QStringLiteral("y"));
    EXPECT_FALSE(memo->toPlainText().contains(u'y'));
    FormDn->Memo1Exit();
    EXPECT_EQ(InfoText[1], 'a');
    // With two-character breaks the first nine lines take 468 places, so place 500 still falls
    // among the j's of the last line. Index 501 held a j before the store, so the zero below shows
    // that the rest is cleared.
    EXPECT_EQ(InfoText[500], 'j');
    EXPECT_EQ(InfoText[501], 0);
}

TEST(HalkEditorMasks, PeriodMasksByEdition)
{
    EXPECT_EQ(HalkTestPeriodMask(QStringLiteral("CZ")), QStringLiteral("!99 dny 99 hod. 99 min.;0;_"));
    EXPECT_EQ(HalkRadioTestPeriodMask(QStringLiteral("CZ")), QStringLiteral("!99 hod. 99 min.;0;_"));
    EXPECT_EQ(HalkTestPeriodMask(QStringLiteral("PL")), U("!99 dni 99 godz. 99 min.;0;_"));
    EXPECT_EQ(HalkRadioTestPeriodMask(QStringLiteral("GE")), U("!99 godz. 99 min.;0;_"));
    // The backslash, doubled for C++, keeps the letter a as plain text, because an unescaped a is
    // a placeholder in this mask syntax. The radio period has no group for days.
    EXPECT_EQ(HalkTestPeriodMask(QStringLiteral("GE")), U("!99 t\\age 99 godz. 99 min.;0;_"));
}

TEST_F(HalkEditorWindowTest, EditionMasksAreSetOnTheirEdits)
{
    UseVersion(6);
    Open(QStringLiteral("TabSheetInfo"));
    // Both sides go through QtInputMask, so this checks which mask reaches which edit and not the
    // conversion itself.
    EXPECT_EQ(Find<QLineEdit>("MaskEdit2")->inputMask(), QtInputMask(HalkRadioTestPeriodMask(QStringLiteral("PL"))));
    EXPECT_EQ(Find<QLineEdit>("ME_OMtest")->inputMask(), QtInputMask(HalkTestPeriodMask(QStringLiteral("PL"))));
}

TEST_F(HalkEditorWindowTest, ClosingWhileACellIsBeingTypedInto)
{
    UseVersion(6);
    Open(QStringLiteral("TabSheetWe"));
    TStringGrid* grid = Grid("SG_we");
    Select(grid, 9, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->CellEditor());
    QTest::keyClicks(grid->CellEditor(), QStringLiteral("7"));
    // The byte is stored with the keystroke, while the cell editor is still open and no Enter has
    // been pressed.
    EXPECT_EQ(PanelData[t_nar_max.a], 7);
    FormDn->CloseWindow();
    // The global is null as soon as CloseWindow returns. The posted deletion is only carried out
    // by the next call.
    EXPECT_EQ(FormDn, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = nullptr;
    // Destroying the window together with its open cell editor must not write the byte again.
    EXPECT_EQ(PanelData[t_nar_max.a], 7);
}

TEST_F(HalkEditorWindowTest, F1OpensTheTopicOfTheFocusedControlOrItsNearestParent)
{
    test::HelpPages help;
    ASSERT_TRUE(help.Ready());
    QList<QUrl>& opened = help.opened;

    UseVersion(6);
    Open(QStringLiteral("TabSheetMon"));
    // A null `sub` stands for a page that needs no sub-page chosen. `context` is the topic number
    // expected in the opened address.
    struct { const char* tab; const char* sub; const char* control; int context; } cases[] = {
        {"TabSheetMon", "TabSheet13", "BitBtn7", 101},
        {"TabSheetMon", "TabSheet13", "EditTS1", 1060},
        {"TabSheetMon", "TabSheet14", "SG_KodyWE", 1065},
        {"TabSheetTel", nullptr, "SG_tel", 1070},
        {"TabSheetOpc", nullptr, "CheckBox1", 1010},
        {"TabSheetWe", nullptr, "SG_we", 1030},
        {"TabSheetInfo", nullptr, "PC1", 1000},
    };
    for (const auto& c : cases) {
        form->ShowPage(QString::fromLatin1(c.tab));
        // The sub-page has to be in front before the focus is set, as a widget on a hidden page
        // cannot take it.
        if (c.sub) form->PageControl2()->setCurrentWidget(form->findChild<QWidget*>(QString::fromLatin1(c.sub)));
        auto* w = Find<QWidget>(c.control);
        w->setFocus();
        QApplication::processEvents();
        opened.clear();
        // The key goes to whatever holds the focus, which may be another widget if the control
        // passes its focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_EQ(opened.size(), 1) << c.control;
        EXPECT_EQ(opened[0].fragment(), QString::number(c.context)) << c.control;
        EXPECT_TRUE(opened[0].path().endsWith(QStringLiteral("/help/Zelmont.html")));
    }
}

TEST_F(HalkEditorWindowTest, TheLanguageModulesTextsReachTheEditorWhenItIsMade)
{
    LanguageModule module;
    QString why;
    ASSERT_TRUE(module.Parse("[form FormDn]\nBitBtn7\tImport monitoring data\nGroupBox16\tRadio monitoring\n", &why))
        << why.toStdString();
    // Has to come before Open, since the texts are applied while the window is being made.
    SetProgramLanguageModule(module);
    UseVersion(6);
    Open(QStringLiteral("TabSheetMon"));
    EXPECT_EQ(Find<QPushButton>("BitBtn7")->text(), QStringLiteral("Import monitoring data"));
    EXPECT_EQ(Find<QGroupBox>("GroupBox16")->title(), QStringLiteral("Radio monitoring"));
    // The module is set for the whole program, so an empty one is put back for the tests that
    // follow.
    SetProgramLanguageModule(LanguageModule());
}

TEST_F(HalkEditorWindowTest, FieldsTheShippedDefinitionsLeaveOutShowAsAbsentWithoutABox)
{
    // Types 1 to 3 with their shipped definition files, which have no clock
    // correction, no option byte 4 and no output 4 codes; 4 to 6 with the
    // built-in table. Every page, shown twice, raises no box.
    const char* const pages[] = {"TabSheetInfo", "TabSheetOpc", "TabSheetLCD", "TabSheetWe", "TabSheetStr",
                                 "TabSheetWy",   "TabSheetTel"};
    const char* const monitoring[] = {"TabSheet13", "TabSheet14", "TabSheet15", "TabSheet16", "TabSheetTelim"};
    for (int type = 1; type <= 6; ++type) {
        // Each type gets a window of its own. In the first pass there is none yet, and the call
        // does no harm.
        CloseEditor();
        UseVersion(type);
        if (type <= 3) {
            // Read after UseVersion, which would otherwise build the built-in table over the
            // file's definitions. The three assertions after it make sure that the fields are
            // really absent, or the rest would prove nothing.
            const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/halk%1.dfc").arg(type);
            ASSERT_TRUE(ReadDefinitionFile(file)) << qPrintable(file);
            ASSERT_FALSE(IsParamDefined(kor_RTC));
            ASSERT_FALSE(IsParamDefined(ee_swtch4));
            ASSERT_FALSE(IsParamDefined(_ovl_out4));
        }
        // Made anew for each type and before the window opens, so messages raised while it is
        // being made are counted too.
        MessageRecorder boxes;
        for (int round = 0; round < 2; ++round) {
            for (const char* p : pages) Open(QString::fromLatin1(p));
            Open(QStringLiteral("TabSheetMon"));
            auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
            for (const char* p : monitoring) {
                tabs->setCurrentWidget(form->findChild<QWidget*>(QString::fromLatin1(p)));
                form->PC1Change();
            }
        }
        EXPECT_EQ(boxes.Messages().size(), 0u) << "type " << type << ": " << qPrintable(boxes.Texts());

        Open(QStringLiteral("TabSheetOpc"));
        auto* edit1 = Find<QLineEdit>("Edit1");
        TStringGrid* tmr = Grid("SG_TMR");
        if (type <= 3) {
            // Neither the clock correction nor the timer modes are there.
            EXPECT_FALSE(edit1->isEnabled()) << type;
            EXPECT_EQ(edit1->text(), QString()) << type;
            // Column 4 holds the timer modes. An absent field must neither show the placeholder
            // text nor let the cell be selected.
            for (int r = 1; r <= 4; ++r) {
                EXPECT_NE(tmr->ShownText(4, r), kFieldPlaceholder) << type << "," << r;
                EXPECT_FALSE(tmr->SelectCell(4, r)) << type << "," << r;
            }
        } else {
            EXPECT_EQ(edit1->text(), QStringLiteral("00")) << type;
        }
        Open(QStringLiteral("TabSheetMon"));
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        tabs->setCurrentWidget(form->findChild<QWidget*>(QStringLiteral("TabSheet16")));
        form->PC1Change();
        TStringGrid* sys2 = Grid("SG_sys2");
        // Rows 9 and 10 are the output 4 codes. No type may show the placeholder there, but only
        // types 4 to 6 let the cells be selected.
        for (int r : {9, 10}) {
            EXPECT_NE(sys2->Cells(1, r), kFieldPlaceholder) << type << "," << r;
            EXPECT_EQ(sys2->SelectCell(1, r), type >= 4) << type << "," << r;
        }
    }
}
