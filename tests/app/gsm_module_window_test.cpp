// The GSM module window without a module: the rights of the code edits and
// transfers, the gates that follow the data's version while no module is
// connected, filling a page that leaves the image as it is, the title strip.
#include "test_support.h"

#include "app/comm_commands.h"
#include "app/panel_commands.h"
#include "core/globals.h"
#include "core/users.h"
#include "core/my_tools.h"
#include "editors/common/field_binder.h"
#include "modules/gsm_module_fields.h"
#include "modules/gsm_page_fields.h"
#include "editors/common/edit_controls.h"
#include "modules/gsm_module_window.h"
#include "program_fixture.h"

#include "core/runtime_text_ids.h"

#include "core/string_table.h"
#include "editors/common/string_grid.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace zel {
namespace {


// Drives the GSM module window through its own controls and checks the outcome in the image bytes,
// texts, colours and enabled states. The fixture opens the window by its menu command, and most
// tests then choose a data version, bring a page into view and send keys to its grids or edits.
// The tests share the global image PanelData with its reference PanelDataCopy, so a test sets the
// bytes it depends on first. A byte written straight into PanelData shows only after the page is
// filled again, which is why PageControl1Change or PageGrid follows such writes.
class GsmModuleWindowTest : public test::ProgramFixture {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so the window
    // may be missing there.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        main->show();
        ASSERT_TRUE(ModuTrevo1Click());
        window = dynamic_cast<TFormTrevo*>(FormTrevo);
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        // FormTrevo is tested rather than window, because SetUp may have stopped before window was
        // set and a test may have closed and reopened the form.
        if (FormTrevo) FormTrevo->CloseWindow();
        // Deletions put off with deleteLater are carried out now, so nothing of the window
        // outlives the program that the base fixture takes down next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }
    // A missing name is recorded as a failure and null is returned. An ASSERT can't stand here,
    // since it may end only functions that return void; a test that must stop on a missing control
    // adds its own ASSERT_TRUE.
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // A data file of the version opened: the window applies it.
    void DataOfVersion(const QString& v)
    {
        // The connected version is emptied first: the data's version decides the gates only while
        // no module is connected.
        window->SetConnectedVersion(QString());
        window->SetDataVersion(v);
        window->ApplyModuleVersion(v);
        window->PageControl1Change();
    }
    // A grid of the page in view, with a key typed on one of its cells.
    TStringGrid* PageGrid(const char* tab, const char* grid)
    {
        // The page is chosen first and then filled explicitly, so bytes a test has just written
        // are shown even if this tab was already in view.
        window->ShowPage(QString::fromLatin1(tab));
        window->PageControl1Change();
        return Find<TStringGrid>(grid);
    }
    // Takes the column before the row, as the grid does. The ASSERT leaves only this helper: when
    // a cell can't be selected no key is sent, and the calling test goes on with the failure
    // recorded.
    static void KeyOn(TStringGrid* g, int col, int row, char key)
    {
        ASSERT_TRUE(g->SelectCell(col, row)) << col << "," << row;
        QTest::keyClick(g, key);
    }
    TFormTrevo* window = nullptr;
};

// Passes through three versions in one window, so each step also shows that the gates of the step
// before are undone: CheckBox32 is enabled at 4.09 and disabled again at 4.05, CheckBox6 the other
// way round.
TEST_F(GsmModuleWindowTest, GatesFollowTheDataVersionWhileNoModuleIsConnected)
{
    DataOfVersion(QStringLiteral("4.09"));
    EXPECT_TRUE(Find<QCheckBox>("CheckBox32")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox6")->isEnabled());
    EXPECT_EQ(Find<QCheckBox>("CheckBox11")->text(), QStringLiteral("Pełen, międzynarodowy numer"));
    EXPECT_EQ(Find<TRadioGroup>("RadioGroup1")->findChildren<QAbstractButton*>().size(), 3);
    DataOfVersion(QStringLiteral("4.05"));
    EXPECT_FALSE(Find<QCheckBox>("CheckBox32")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CheckBox6")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CB_Plo5")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("CB_Plo6")->isEnabled());
    // The 1.xx versions use another set of pages: the first tab goes away and the fourth appears,
    // and the link's last block changes with them. 1.08 lies between the limits checked below:
    // past 1.05, past 1.01 and short of 1.09.
    DataOfVersion(QStringLiteral("1.08"));
    auto* tabs = window->PageControl1();
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(3));
    EXPECT_EQ(window->Link().GsmLastBlock, 6);
    EXPECT_TRUE(Find<QWidget>("CheckBox19")->isEnabled()) << "from 1.05";
    EXPECT_FALSE(Find<QWidget>("CheckBox16")->isVisible()) << "up to 1.01 only";
    EXPECT_FALSE(Find<QWidget>("Edit5")->isVisible()) << "from 1.09 only";
}

// Every declared caption of the window's edits stands beside its field as
// the label that names it (its buddy, and the field's accessible name), the
// labels the window's texts name by their names: the passwords, the PIN,
// the SMS centre, the panels' station numbers and prefix, the smaller
// module's test phones and periods, the confirmation number.
TEST_F(GsmModuleWindowTest, EveryEditsCaptionStandsBesideItAsTheLabelThatNamesIt)
{
    // The layout is handed over as a function that asks the window on each call, not as a copy
    // taken once.
    const GsmLayoutSource layout = [this]() -> const GsmLayout& { return window->Layout(); };
    QStringList captioned;
    for (const PageDecl& page : {GsmMainPageDecl(layout), GsmNotificationPageDecl(layout), GsmControlPageDecl(layout),
                                 GsmSmallPageDecl(layout)})
        for (const ControlDecl& c : page.controls)
            if (c.kind == ControlKind::Edit && !c.caption.isEmpty()) captioned << c.name;
    // Besides these, the two test-period edits of the notification page are
    // named by their group ("Transmisja testowa co:") and show their units in
    // their masks.
    EXPECT_EQ(captioned.size(), 20);
    // The map holds nineteen names against twenty captioned edits, so the label's object name is
    // checked only where the map has an entry; the other checks apply to each captioned field.
    const QHash<QString, QString> named = {
        {"EditHdwnl", "Label2"},   {"EditHS", "Label1"},      {"MaskEdit3", "Label12"},  {"MaskEdit1", "Label11"},
        {"Edit1", "Label13"},      {"Edit2", "Label14"},      {"Edit3", "Label15"},      {"MaskEdit6", "Label20"},
        {"MaskEdit5", "Label19"},  {"MaskEdit7", "Label21"},  {"MaskEdit8", "Label22"},  {"MaskEdit10", "Label23"},
        {"MaskEdit12", "Label27"}, {"MaskEdit13", "Label28"}, {"MaskEdit14", "Label29"}, {"MaskEdit11", "Label24"},
        {"MaskEdit16", "Label26"}, {"Edit5", "Label30"},      {"MaskEdit2", "Label9"}};
    // Collects the fields that were really visible at some time. A single version and page shows
    // only some of them, so the union over the versions and tabs is compared with the full list at
    // the end.
    QSet<QString> seenBeside;
    // Each field shown in a version that shows it.
    for (const char* version : {"4.05", "4.09", "1.06", "1.09"}) {
        DataOfVersion(QString::fromLatin1(version));
        for (const char* tab : {"TabSheet1", "TabSheet2", "TabSheet4", "TabSheetPaskor"}) {
            window->ShowPage(QString::fromLatin1(tab));
            QCoreApplication::processEvents();
            for (const QString& name : captioned) {
                SCOPED_TRACE(name.toStdString());
                auto* field = window->findChild<QLineEdit*>(name);
                ASSERT_NE(field, nullptr);
                QLabel* label = nullptr;
                // The search goes from label to field, because QLabel knows its buddy while the
                // field holds no link back.
                for (QLabel* l : window->findChildren<QLabel*>())
                    if (l->buddy() == field) label = l;
                ASSERT_NE(label, nullptr) << "no label names the field";
                if (named.contains(name)) EXPECT_EQ(label->objectName(), named[name]);
                EXPECT_FALSE(label->text().isEmpty());
                EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), label->text());
                // This comes before the skip of hidden fields on purpose: a caption left standing
                // beside a hidden field has to fail too.
                EXPECT_EQ(label->isVisible(), field->isVisible()) << "the caption shows with its field";
                if (!field->isVisible()) continue;
                seenBeside.insert(name);
                // Both rectangles are brought into the window's coordinates, since a label and its
                // field may have different parents and their own positions would not compare.
                const QRect l(label->mapTo(window, QPoint(0, 0)), label->size());
                const QRect f(field->mapTo(window, QPoint(0, 0)), field->size());
                EXPECT_LT(l.right(), f.left()) << "the caption stands before its field";
                // The centres may differ by at most half the field's height: for a field 20 pixels
                // high, by 10 pixels.
                EXPECT_LE(std::abs(l.center().y() - f.center().y()), f.height() / 2) << "on its line";
            }
        }
    }
    EXPECT_EQ(seenBeside.size(), captioned.size()) << "every field was seen with its caption";
}

// The module's tick (it counts the link's time-outs and steps the speed
// search) and the pause that ends a transfer last their 500 ms on the
// monotonic clock: never less, though a coarse timer started at .510 of a
// second ends at .000.
TEST_F(GsmModuleWindowTest, TheTickAndTheEndPauseLastTheirFiveHundredMilliseconds)
{
    // The period in nanoseconds, the unit the clock is read in: 500 ms become 500,000,000.
    constexpr qint64 kPeriodNs = qint64(kGsmTickMs) * 1000000;
    for (const char* name : {"Timer1", "EndPause"}) {
        auto* timer = window->findChild<QTimer*>(QString::fromLatin1(name));
        ASSERT_TRUE(timer) << name;
        // The window's timer may be running already. Its state is noted and restored after the
        // measurement, so the window carries on as before.
        const bool wasRunning = timer->isActive();
        timer->stop();
        QElapsedTimer clock;
        qint64 firedNs = -1;
        const auto fired = QObject::connect(timer, &QTimer::timeout, [&] {
            // Only the first timeout is kept; a repeating timer may fire again before the wait
            // notices, and that later time would hide an early end.
            if (firedNs < 0) firedNs = clock.nsecsElapsed();
        });
        // The start is put at .510 of a second, the phase in which a coarse timer would end at the
        // full second, after 490 ms. At another phase the test could pass by luck.
        test::SleepToClockPhase(510);
        // The clock starts just before the timer, so the measured time can't come out shorter than
        // the timer's own.
        clock.start();
        timer->start();
        EXPECT_TRUE(test::WaitFor([&] { return firedNs >= 0; }, 3000)) << name;
        // The handler refers to locals of this pass of the loop, so it must be cut off before they
        // go and before the timer is started again.
        QObject::disconnect(fired);
        timer->stop();
        if (wasRunning) timer->start();
        EXPECT_GE(firedNs, kPeriodNs) << name << " ended early: " << firedNs / 1e6 << " ms";
        // The upper limit leaves 250 ms for a busy machine: between 500 and 750 ms passes.
        EXPECT_LT(firedNs, kPeriodNs + qint64(250) * 1000000) << name;
    }
}

TEST_F(GsmModuleWindowTest, FillingAPageLeavesTheImageAsItIs)
{
    DataOfVersion(QStringLiteral("4.03"));
    PanelData[882] = 20;          // no such modem format
    // Clears the lowest two bits and keeps the other six.
    PanelData[881] &= 0xFC;       // backlight 0
    PanelData[883] |= 0x10;       // 19200 from a later version
    PanelData.at(762) = 0x12;
    PanelData.at(763) = 0xD5;     // a number ended early
    // The reference is set equal to the image, so the odd values count as the stored state and not
    // as edits.
    PanelDataCopy = PanelData;
    // A copy of the test's own, as the window works with both global images. The comparison covers
    // the whole image, so a stray write far from the shown fields is found as well.
    const auto before = PanelData;
    for (const char* tab : {"TabSheet1", "TabSheet2", "TabSheet4"}) {
        window->ShowPage(QString::fromLatin1(tab));
        window->PageControl1Change();
        EXPECT_EQ(PanelData, before) << tab;
    }
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentIndex(), 0);
    // The nibbles are 1, 2, D, 5: D is no digit and ends the text after "12". The 5 behind it is
    // never shown, yet it must stay in the image, as the comparison above demands.
    EXPECT_EQ(Find<QLineEdit>("EditHS")->text(), QStringLiteral("12"));
}

TEST_F(GsmModuleWindowTest, CodeEditsAndTransfersFollowTheUsersRights)
{
    window->PageControl1Change();
    EXPECT_TRUE(Find<QLineEdit>("EditHdwnl")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("EditHS")->echoMode(), QLineEdit::Password) << "the service password is masked";
    EXPECT_EQ(Find<QLineEdit>("EditHdwnl")->echoMode(), QLineEdit::Password);
    // Takes away the rights to codes and to reading and leaves the others. The rights are looked
    // up when the page is filled, hence the call that follows.
    UserTable[1].Rights = rtAll & ~(rtCodes | rtRead);
    window->PageControl1Change();
    EXPECT_FALSE(Find<QLineEdit>("EditHdwnl")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("EditHS")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("MaskEdit3")->isEnabled());
    // A logged-in module: the read is refused where it runs.
    window->SetLoggedIn(true);
    // The list is emptied so that the refusal found below can come only from this click.
    messages->Clear();
    ToolButtonRdClick();
    // An index of -1 means that no block is being read: the command was refused before the
    // transfer began.
    EXPECT_EQ(window->Link().ReadBlockIndex, -1);
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Brak uprawnień"))) << qPrintable(messages->Texts());
    window->SetLoggedIn(false);
    // The user table is global, so the full rights are given back before the window is closed.
    UserTable[1].Rights = rtAll;
}

TEST_F(GsmModuleWindowTest, TitleStripTellsTheModulesState)
{
    EXPECT_EQ(window->StatusText(), QStringLiteral("Trevo - brak połączenia "));
    // The version is written straight into the link, as though a module had reported it;
    // ShowModuleStatus then builds the strip's text anew.
    window->Link().ModuleVersion = QStringLiteral("4.10");
    window->ShowModuleStatus();
    EXPECT_TRUE(window->StatusText().contains(QStringLiteral("program nie obsługuje tej wersji."))) << qPrintable(window->StatusText());
    window->Link().ModuleVersion = QStringLiteral("1.08");
    window->SetLoggedIn(true);
    window->ShowModuleStatus();
    EXPECT_EQ(window->StatusText(), QStringLiteral("Moduł GSM, wersja: Paskor 1.08 -  połączony "));
    // Log-in and version are taken back, so the window closes in the state of no connection.
    window->SetLoggedIn(false);
    window->Link().ModuleVersion.clear();
    // These lookups don't depend on the window's state. The list of modem formats differs with the
    // engine number, 7 for 26 and 17 for 12, and a version of no known family gives question
    // marks.
    EXPECT_EQ(GsmEngineName(27), QStringLiteral("SIM300C"));
    EXPECT_EQ(GsmModemFormats(26).size(), 7);
    EXPECT_EQ(GsmModemFormats(12).size(), 17);
    EXPECT_EQ(ModuleVersionText(QStringLiteral("2.00")), QStringLiteral("???"));
}

TEST_F(GsmModuleWindowTest, MarkCellsTakeTheirLetterKeys)
{
    // Output control below 4.09: b and m toggle their flags, space steps.
    DataOfVersion(QStringLiteral("4.05"));
    // Each cell has two bits, and a cleared bit means that its mark is set: 3 is empty, 1 is b, 2
    // is m and 0 is both. The keys below lead the lowest pair from 3 to 1, 0, 2, 3 and by the
    // space to b again. Upper and lower case letters work alike.
    PanelData[869] = 0xFF;
    auto* wy = PageGrid("TabSheet4", "SG_wy");
    KeyOn(wy, 1, 2, 'B');
    EXPECT_EQ(wy->Cells(1, 2), QStringLiteral("b"));
    EXPECT_EQ(PanelData[869] & 3, 1);
    KeyOn(wy, 1, 2, 'm');
    EXPECT_EQ(wy->Cells(1, 2), QStringLiteral("bm"));
    EXPECT_EQ(PanelData[869] & 3, 0);
    KeyOn(wy, 1, 2, 'b');
    EXPECT_EQ(wy->Cells(1, 2), QStringLiteral("m"));
    EXPECT_EQ(PanelData[869] & 3, 2);
    KeyOn(wy, 1, 2, 'x');
    EXPECT_EQ(PanelData[869] & 3, 3) << "any other key empties the cell";
    KeyOn(wy, 1, 2, ' ');
    EXPECT_EQ(wy->Cells(1, 2), QStringLiteral("b")) << "the space steps";
    // The byte began as 0xFF, so the upper six bits still being ones shows that the neighbouring
    // cells were left alone.
    EXPECT_EQ(PanelData[869] & 0xFC, 0xFC) << "only the cell's pair changes";

    // From 4.09 the marks are 0 and 1, and both flags show empty.
    DataOfVersion(QStringLiteral("4.09"));
    // Column 2 uses bits 2 and 3 of the byte, hence the shift by two. Key 0 leads the pair from 3
    // to 1; adding 1 would set both marks, and that is stored as 3, the empty value, not as 0.
    PanelData[870] = 0xFF;
    wy = PageGrid("TabSheet4", "SG_wy");
    KeyOn(wy, 2, 3, '0');
    EXPECT_EQ(wy->Cells(2, 3), QStringLiteral("0"));
    EXPECT_EQ((PanelData[870] >> 2) & 3, 1);
    KeyOn(wy, 2, 3, '1');
    EXPECT_EQ(wy->Cells(2, 3), QString());
    EXPECT_EQ((PanelData[870] >> 2) & 3, 3);
    // Sets a mark again first, so that the letter after it has something to empty.
    KeyOn(wy, 2, 3, '0');
    KeyOn(wy, 2, 3, 'b');
    EXPECT_EQ((PanelData[870] >> 2) & 3, 3) << "a letter empties the cell";

    // Notification codes: V, S, and C only above 4.02.
    DataOfVersion(QStringLiteral("4.02"));
    // Here the pair is a code and not two flags: 0 is v, 1 is c, 2 is s and 3 is empty. A new key
    // replaces the code, and column 2 again lies two bits above column 1.
    PanelData[864] = 0xFF;
    auto* pow = PageGrid("TabSheet2", "SG_pow");
    KeyOn(pow, 1, 1, 's');
    EXPECT_EQ(pow->Cells(1, 1), QStringLiteral("s"));
    EXPECT_EQ(PanelData[864] & 3, 2);
    KeyOn(pow, 1, 1, 'C');
    EXPECT_EQ(PanelData[864] & 3, 3) << "no c at 4.02: the key empties the cell";
    DataOfVersion(QStringLiteral("4.05"));
    pow = PageGrid("TabSheet2", "SG_pow");
    KeyOn(pow, 2, 1, 'c');
    EXPECT_EQ(pow->Cells(2, 1), QStringLiteral("c"));
    EXPECT_EQ((PanelData[864] >> 2) & 3, 1);
    KeyOn(pow, 2, 1, 'V');
    EXPECT_EQ((PanelData[864] >> 2) & 3, 0);

    // Input type (1 and 2) and restore time (M and S).
    auto* we = PageGrid("TabSheet4", "SG_we");
    // This byte is written after the grid was fetched, so the page has to be filled again before
    // the keys. Both cells tried here live in it: the type of input 3 is bit 6, 0x40, and the
    // restore unit in column 2 is bit 1, 0x02 for minutes.
    PanelData[880] = 0;
    window->PageControl1Change();
    KeyOn(we, 3, 1, '2');
    EXPECT_EQ(we->Cells(3, 1), QStringLiteral("2:NO"));
    EXPECT_EQ(PanelData[880], 0x40);
    KeyOn(we, 3, 1, '1');
    EXPECT_EQ(PanelData[880], 0x00);
    KeyOn(we, 2, 3, 'm');
    EXPECT_EQ(we->Cells(2, 3), QStringLiteral("4 min."));
    EXPECT_EQ(PanelData[880], 0x02);
    KeyOn(we, 2, 3, 'x');
    EXPECT_EQ(PanelData[880], 0x02) << "a key of neither text changes nothing";
    KeyOn(we, 2, 3, 'S');
    EXPECT_EQ(PanelData[880], 0x00);
}

// The test periods show each number with its unit, and are typed number by
// number; the output commands are named by what they do in the version.
TEST_F(GsmModuleWindowTest, TestPeriodsShowTheirUnitsAndOutputCommandsTheirVersionsNames)
{
    // Writes the bytes into the image and the reference alike, so the field starts out unchanged.
    const auto bytes = [](int at, std::initializer_list<uint8_t> values) {
        for (uint8_t v : values) PanelData[size_t(at)] = PanelDataCopy[size_t(at)] = v, ++at;
    };
    // The periods are stored with one decimal digit per nibble: 0x12 0x30 is 12 hours 30 minutes,
    // and typing 100623 gives 0x10 0x06 0x23, 10 days 6 hours 23 minutes. The same place, 916,
    // holds two bytes at 4.05 and three, with the days first, at 4.09.
    const struct {
        const char* version;
        const char* tab;
        const char* edit;
        int at;
        std::initializer_list<uint8_t> stored;
        const char* shown;
        const char* typed;
        std::initializer_list<uint8_t> typedBytes;
    } cases[] = {
        {"4.05", "TabSheet2", "MaskEdit4", 916, {0x12, 0x30}, "12 godz. 30 min.", "0745", {0x07, 0x45}},
        {"4.09", "TabSheet2", "MaskEdit17", 916, {0x01, 0x02, 0x03}, "01 dni 02 godz. 03 min.", "100623", {0x10, 0x06, 0x23}},
        {"1.09", "TabSheetPaskor", "MaskEdit15", 37, {0x02, 0x11, 0x45}, "02 dni 11 godz. 45 min.", "001230", {0x00, 0x12, 0x30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        // The bytes are stored before the version is applied, as that step already fills the page
        // from them.
        bytes(c.at, c.stored);
        DataOfVersion(QString::fromLatin1(c.version));
        window->ShowPage(QString::fromLatin1(c.tab));
        window->PageControl1Change();
        auto* edit = Find<QLineEdit>(c.edit);
        ASSERT_TRUE(edit);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->displayText(), QString::fromUtf8(c.shown));
        edit->setFocus();
        edit->setCursorPosition(0);
        // Only digits are typed: the units belong to the mask, and the cursor jumps over them from
        // one number to the next.
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        int at = c.at;
        for (uint8_t v : c.typedBytes) EXPECT_EQ(PanelData[size_t(at++)], v) << "byte " << at - 1;
    }

    DataOfVersion(QStringLiteral("4.05"));
    auto* ster = PageGrid("TabSheet4", "SG_ster");
    EXPECT_EQ(ster->Cells(0, 11), QStringLiteral("Przełącz bistabilnie wyjście 1"));
    EXPECT_EQ(ster->Cells(0, 16), QStringLiteral("Przełącz monostabilnie wyjście 3"));
    // The same rows take new meanings with the version: row 16 is the one-shot switching of output
    // 3 at 4.05 and switching output 3 off at 4.09. The grid is kept and only its texts change.
    DataOfVersion(QStringLiteral("4.09"));
    EXPECT_EQ(ster->Cells(0, 11), QStringLiteral("Załącz wyjście1"));
    EXPECT_EQ(ster->Cells(0, 13), QStringLiteral("Załącz wyjście3"));
    EXPECT_EQ(ster->Cells(0, 14), QStringLiteral("Wyłącz wyjście1"));
    EXPECT_EQ(ster->Cells(0, 16), QStringLiteral("Wyłącz wyjście3"));
    EXPECT_EQ(ster->Cells(0, 17), QStringLiteral("Wyłącz wszystkie wyjścia"));
}

TEST_F(GsmModuleWindowTest, SensitivityStepsWithItsUpDownAndThePlusAndMinusKeys)
{
    DataOfVersion(QStringLiteral("4.05"));
    // The upper nibble of a byte belongs to the odd input and the lower one to the even input.
    PanelData[862] = 0x3F; // input 1 code 3, input 2 code 15
    PanelData[863] = 0x00;
    PanelDataCopy = PanelData;
    auto* we = PageGrid("TabSheet4", "SG_we");
    auto* up1 = Find<TUpDown>("UpDown1");
    auto* up2 = Find<TUpDown>("UpDown2");
    EXPECT_EQ(up1->parentWidget(), we->viewport()) << "the up-down stands in its cell";
    EXPECT_EQ(up1->Position(), 3);
    EXPECT_EQ(up2->Position(), 15);
    // Input 2 fills the lower nibble. A plain addition would carry into input 1 and turn 0x3F into
    // 0x40, so the step has to stop at 15.
    KeyOn(we, 2, 2, '+');
    EXPECT_EQ(PanelData[862], 0x3F) << "15 stays 15";
    KeyOn(we, 3, 2, '-');
    EXPECT_EQ(PanelData[863], 0x00) << "0 stays 0";
    // Only the upper nibble goes from 3 to 4, so the byte becomes 0x4F; it now differs from the
    // reference, and the cell takes the colour of a change.
    KeyOn(we, 1, 2, '+');
    EXPECT_EQ(PanelData[862], 0x4F);
    EXPECT_EQ(we->Cells(1, 2), SensitivityText(4));
    EXPECT_EQ(we->CellColor(1, 2), ChangedColor);
    EXPECT_EQ(up1->Position(), 4) << "the key steps the column's up-down";
    // The other direction: stepping the control writes the image and the cell's text, 15 to 14, so
    // 0x4F becomes 0x4E.
    up2->stepBy(-1);
    EXPECT_EQ(PanelData[862], 0x4E);
    EXPECT_EQ(we->Cells(2, 2), SensitivityText(14));
    EXPECT_EQ(Find<TUpDown>("UpDown4")->maximum(), 15);
    window->ShowTickDiagnostics();
    EXPECT_EQ(Find<QLabel>("Label3")->text(), QStringLiteral("4, pos:4"));
    EXPECT_TRUE(Find<QLabel>("Label3")->isHidden());
}

TEST_F(GsmModuleWindowTest, CommandTableSkipsRowsWithoutAFieldAndOutputTimesToggleTheirUnit)
{
    DataOfVersion(QStringLiteral("4.05"));
    auto* ster = PageGrid("TabSheet4", "SG_ster");
    ster->setFocus();
    ASSERT_TRUE(ster->SelectCell(1, 18));
    // Rows 19 and 20 are passed over in column 1 in both directions. Whether a cell can be entered
    // depends on its column as well: row 19 is closed in column 1 and open in column 2.
    QTest::keyClick(ster, Qt::Key_Down);
    EXPECT_EQ(ster->Row(), 21);
    QTest::keyClick(ster, Qt::Key_Up);
    EXPECT_EQ(ster->Row(), 18);
    EXPECT_FALSE(ster->SelectCell(1, 19));
    EXPECT_TRUE(ster->SelectCell(2, 19));

    // Below 4.09 the unit is seconds whatever bit 1 of 883 holds; the space
    // does not change it.
    PanelData[883] = 0x02;
    PanelData[860] = 30;
    auto* wy = PageGrid("TabSheet4", "SG_wy");
    EXPECT_EQ(wy->Cells(2, 1), QStringLiteral("30 sek."));
    ASSERT_TRUE(wy->SelectCell(2, 1));
    // The handler is asked directly, because its false answer is the point: the key was not used
    // up.
    EXPECT_FALSE(wy->Handler()->CellKey(2, 1, u' ')) << "the space goes on to the cell's editor";
    EXPECT_EQ(PanelData[883], 0x02);
    DataOfVersion(QStringLiteral("4.09"));
    wy = PageGrid("TabSheet4", "SG_wy");
    EXPECT_EQ(wy->Cells(2, 1), QStringLiteral("30 min."));
    // From 4.09 the bit counts: the space turns 0x02 into 0x00 for column 2, and then column 1
    // sets 0x01. Column 3 adds 0x04 further down, which gives 0x05.
    KeyOn(wy, 2, 1, ' ');
    EXPECT_EQ(PanelData[883], 0x00);
    EXPECT_EQ(wy->Cells(2, 1), QStringLiteral("30 sek."));
    KeyOn(wy, 1, 1, ' ');
    EXPECT_EQ(PanelData[883], 0x01);
    EXPECT_EQ(PanelData[860], 30) << "the time stays";
    // In the open editor the space ends the editing, then toggles.
    ASSERT_TRUE(wy->SelectCell(3, 1));
    ASSERT_TRUE(wy->EditCurrentCell());
    ASSERT_TRUE(wy->CellEditor());
    QTest::keyClick(wy->CellEditor(), ' ');
    // Lets the events posted while the editor closes take effect before the test looks whether it
    // has gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(wy->CellEditor(), nullptr);
    EXPECT_EQ(PanelData[883], 0x05);
    EXPECT_TRUE(wy->Cells(3, 1).endsWith(QLatin1String("min.")));
}

// The units of the input restore and the output times are the string
// table's words (a language module's): shown, typed over a mask that
// holds the word, toggled, and read back as the bit.
TEST_F(GsmModuleWindowTest, TheTimesUnitsAreTheLanguagesWords)
{
    // The window from SetUp is closed and deleted first, and a new one is opened with the replaced
    // words in place, so no text from its building remains. The old pointer must not be used until
    // it is set again below.
    window->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const test::StringOverride seconds(kUnitSecondsText, QStringLiteral("sec."));
    const test::StringOverride minutes(kUnitMinutesText, QStringLiteral("min"));
    ASSERT_TRUE(ModuTrevo1Click());
    window = dynamic_cast<TFormTrevo*>(FormTrevo);
    ASSERT_TRUE(window);
    DataOfVersion(QStringLiteral("4.09"));
    PanelData[880] = 0;
    PanelData[883] = 0;
    PanelData[860] = 30;
    auto* we = PageGrid("TabSheet4", "SG_we");
    EXPECT_EQ(we->Cells(2, 3), QStringLiteral("4 sec."));
    KeyOn(we, 2, 3, 'm');
    EXPECT_EQ(we->Cells(2, 3), QStringLiteral("4 min"));
    EXPECT_EQ(PanelData[880], 0x02);
    auto* wy = PageGrid("TabSheet4", "SG_wy");
    EXPECT_EQ(wy->Cells(2, 1), QStringLiteral("30 sec."));
    KeyOn(wy, 2, 1, ' ');
    EXPECT_EQ(wy->Cells(2, 1), QStringLiteral("30 min"));
    // The unit is told from the word "min" of the replaced table, which lacks the usual full stop;
    // a comparison with the fixed "min." would miss it.
    EXPECT_EQ(PanelData[883], 0x02) << "the minutes bit from the word";
    KeyOn(wy, 2, 1, ' ');
    EXPECT_EQ(PanelData[883], 0x00);
    ASSERT_TRUE(wy->SelectCell(2, 1));
    ASSERT_TRUE(wy->EditCurrentCell());
    ASSERT_TRUE(wy->CellEditor());
    EXPECT_TRUE(wy->CellEditor()->displayText().endsWith(QStringLiteral(" sec."))) << "the word stands in the mask";
    // Leaves the cell without taking over a value, so no editor is open when the window closes.
    QTest::keyClick(wy->CellEditor(), Qt::Key_Escape);
}

TEST_F(GsmModuleWindowTest, PresetTestPeriodsInTheNorwegianEditionOrWithTheHiddenBox)
{
    DataOfVersion(QStringLiteral("1.08"));
    auto* presets = Find<QComboBox>("CB_trto");
    auto* norw = Find<QCheckBox>("CheckBox22");
    EXPECT_TRUE(norw->isHidden());
    EXPECT_TRUE(presets->isHidden()) << "not in the PL edition";
    EXPECT_FALSE(Find<QWidget>("MaskEdit15")->isHidden());
    // The bytes read 2 days 23 hours 53 minutes, that is 71 hours 53 minutes, which is the preset
    // listed as 72 hours.
    PanelData[37] = 0x02, PanelData[38] = 0x23, PanelData[39] = 0x53;
    norw->setChecked(true);
    EXPECT_FALSE(presets->isHidden());
    EXPECT_TRUE(Find<QWidget>("MaskEdit15")->isHidden());
    EXPECT_EQ(presets->count(), 7);
    EXPECT_EQ(presets->currentText(), QStringLiteral("5: 72  timer"));

    // A period of its own is an eighth item, gone once a preset is chosen.
    PanelData[37] = 0x01, PanelData[38] = 0x02, PanelData[39] = 0x03;
    PanelDataCopy = PanelData;
    window->PageControl1Change();
    ASSERT_EQ(presets->count(), 8);
    EXPECT_EQ(presets->currentIndex(), 7);
    EXPECT_EQ(presets->currentText(), QStringLiteral("01dni 02godz. 03min."));
    EXPECT_EQ(PanelData[39], 0x03) << "showing it changes nothing";
    presets->setCurrentIndex(2);
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test sends
    // it itself. Preset 2 then writes 0x00 0x05 0x57, 5 hours 57 minutes, and the added item is no
    // longer needed.
    emit presets->activated(2);
    EXPECT_EQ(PanelData[37], 0x00);
    EXPECT_EQ(PanelData[38], 0x05);
    EXPECT_EQ(PanelData[39], 0x57);
    EXPECT_EQ(presets->count(), 7);
    EXPECT_EQ(presets->currentIndex(), 2);
    EXPECT_EQ(FieldBinder::MarkColour(presets), ChangedColor);
    // The box is cleared before the edition is changed, so that only the edition can bring the
    // list back.
    norw->setChecked(false);
    EXPECT_TRUE(presets->isHidden());

    // The "NO" edition shows the list from 1.08 on.
    const test::StringOverride edition(65272, QStringLiteral("NO"));
    DataOfVersion(QStringLiteral("1.08"));
    EXPECT_FALSE(presets->isHidden());
    DataOfVersion(QStringLiteral("1.07"));
    EXPECT_TRUE(presets->isHidden());
    EXPECT_FALSE(Find<QWidget>("MaskEdit15")->isHidden());
}

TEST_F(GsmModuleWindowTest, HintsAndTheStripsPicturesAndDiagnosticTexts)
{
    DataOfVersion(QStringLiteral("4.09"));
    auto* phones = PageGrid("TabSheet2", "ST_telPow");
    // The hint goes by the column, 4, 5 or 6, in the phone rows tried here; column 2 has none.
    EXPECT_EQ(phones->Handler()->CellHint(4, 1), QStringLiteral("Ilość prób powiadamiania"));
    EXPECT_EQ(phones->Handler()->CellHint(5, 2), QStringLiteral("Wymagaj potwierdzenia"));
    EXPECT_EQ(phones->Handler()->CellHint(6, 3), QStringLiteral("Wyślij SMS, gdy niepotwierdzone pow."));
    EXPECT_EQ(phones->Handler()->CellHint(2, 1), QString());
    EXPECT_EQ(Find<QWidget>("SpinEdit2")->toolTip(), QStringLiteral("Ilość prób powiadamiania"));
    EXPECT_EQ(Find<QWidget>("CheckBox24")->toolTip(), QStringLiteral("Wymagaj potwierdzenia"));
    EXPECT_EQ(Find<QWidget>("CheckBox30")->toolTip(), QStringLiteral("Wyślij SMS, gdy niepotwierdzone pow."));

    // The hints show at the cursor as soon as the mouse comes over the
    // control or the cell, not after the desktop's delay.
    auto* spin = Find<QWidget>("SpinEdit2");
    // The event is sent by hand, so the test doesn't depend on where the real mouse pointer is.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), spin->mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(spin, &enter);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ilość prób powiadamiania"));
    // The tip is taken away so that the next check can't pass on the one still showing.
    QToolTip::hideText();
    window->ShowPage(QStringLiteral("TabSheet2"));
    // The model counts row before column, so index(2, 5) is the cell that CellHint names as (5,
    // 2).
    const QPoint cell = phones->visualRect(phones->model()->index(2, 5)).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(cell), phones->viewport()->mapToGlobal(QPointF(cell)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(phones->viewport(), &move);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Wymagaj potwierdzenia"));
    QToolTip::hideText();

    for (int i = 1; i <= 5; ++i) {
        auto* image = Find<QLabel>(QStringLiteral("Image%1").arg(i).toLatin1().constData());
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->pixmap().isNull()) << i;
    }
    window->Link().ModuleVersion = QStringLiteral("4.09");
    // The length is given because the data holds zero bytes; without it the array would end after
    // 0x85. The last byte picks the picture: 0x02 shows Image1, and 0 shows Image4 in its place.
    QByteArray shortStatus("\x85\x00\x00\x02", 4);
    window->Link().HandleGsmReply(shortStatus);
    // isVisibleTo asks whether the picture would show within the window, which doesn't depend on
    // the window itself being on the screen.
    EXPECT_TRUE(Find<QLabel>("Image1")->isVisibleTo(window));
    EXPECT_FALSE(Find<QLabel>("Image4")->isVisibleTo(window));
    EXPECT_EQ(Find<QLabel>("StaticText7")->text(), BitMarks(0x02, 8));
    EXPECT_TRUE(Find<QLabel>("StaticText7")->isHidden());
    shortStatus[3] = 0;
    window->Link().HandleGsmReply(shortStatus);
    EXPECT_FALSE(Find<QLabel>("Image1")->isVisibleTo(window));
    EXPECT_TRUE(Find<QLabel>("Image4")->isVisibleTo(window));

    QByteArray longStatus(29, 0);
    longStatus[0] = char(0x8D);
    // The two digits of the byte are separate values, the level above and the quality below: 0x58
    // is 5 and 8, 0x54 is 5 and 4. The level stays the same in the next reply, so the quality
    // alone turns the picture to no field.
    longStatus[20] = char(0x58); // level 5, quality 8
    window->Link().HandleGsmReply(longStatus);
    EXPECT_TRUE(Find<QLabel>("Image2")->isVisibleTo(window));
    EXPECT_FALSE(Find<QLabel>("Image5")->isVisibleTo(window));
    // Only the beginning is compared, as the label may go on after the dump of the 29 bytes.
    EXPECT_TRUE(Find<QLabel>("Label16")->text().startsWith(HexDump(reinterpret_cast<const uint8_t*>(longStatus.constData()), 29)));
    EXPECT_TRUE(Find<QLabel>("Label16")->isHidden());
    longStatus[20] = char(0x54); // quality 4: no field
    window->Link().HandleGsmReply(longStatus);
    EXPECT_FALSE(Find<QLabel>("Image2")->isVisibleTo(window));
    EXPECT_TRUE(Find<QLabel>("Image5")->isVisibleTo(window));
    longStatus[20] = char(0x08); // level 0 with bit 0 of byte 27
    longStatus[27] = 1;
    window->Link().HandleGsmReply(longStatus);
    EXPECT_TRUE(Find<QLabel>("Image5")->isVisibleTo(window));
    window->SetLoggedIn(false);
    window->Link().ModuleVersion.clear();
}

} // namespace
} // namespace zel

namespace zel {
namespace {

// A telephone number that shows all its digits is typed over from the
// cursor; a code that is full (the service password) is not.
TEST_F(GsmModuleWindowTest, AFullPhoneNumberIsTypedOverFromTheCursor)
{
    DataOfVersion(QStringLiteral("4.05"));
    struct Case {
        const char* edit;
        int offset;
        int bytes;
        bool typedOver;
    } cases[] = {
        {"MaskEdit1", 576, 8, true}, // "Centrum SMS:"
        {"Edit3", 806, 4, true},     // "Prefiks dla SMS:"
        {"EditHS", 762, 4, false},   // "Hasło serwisowe:"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // All nibbles digits, high nibble first: a full number.
        for (int i = 0; i < c.bytes; ++i) PanelData.at(size_t(c.offset + i)) = uint8_t(0x12 + 0x22 * (i % 4));
        // A copy of the bytes before the key, for comparison with the image after it.
        const QByteArray full(reinterpret_cast<const char*>(PanelData.data()) + c.offset, c.bytes);
        window->ShowPage(QStringLiteral("TabSheet1"));
        window->PageControl1Change();
        auto* e = Find<QLineEdit>(c.edit);
        ASSERT_EQ(e->text().size(), 2 * c.bytes);
        e->setFocus();
        e->setCursorPosition(0);
        QTest::keyClicks(e, QStringLiteral("9"));
        // The length stays the same in both cases: a digit typed over replaces one, and a refused
        // digit adds none.
        EXPECT_EQ(e->text().size(), 2 * c.bytes);
        const QByteArray now(reinterpret_cast<const char*>(PanelData.data()) + c.offset, c.bytes);
        if (c.typedOver) {
            EXPECT_EQ(e->text().front(), u'9');
            // Only the first digit, the upper nibble, is replaced: 0x12 becomes 0x92, and the
            // bytes after it stay as they were.
            EXPECT_EQ(uint8_t(now[0]), uint8_t((full[0] & 0x0F) | 0x90));
            EXPECT_EQ(now.mid(1), full.mid(1));
        } else {
            EXPECT_EQ(now, full) << "refused";
        }
    }
}

} // namespace
} // namespace zel
