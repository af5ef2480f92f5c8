// Texts that go to a device or a file in a narrower code page than the one
// they are typed in (the keypads' names and messages, the Zol names, the
// GSM module's texts, the radio base's device names, the remotes' names,
// the information text, the program's passwords and user names, the
// modem's commands): a character the field's code page cannot hold is
// refused as it is typed or pasted, so that what a field shows is what is
// stored and written. Through the program's real windows, in Polish and in
// the English and Russian language modules (whose editions keep the
// keypads' names in Windows-1250 too, with byte 160 read as 255).
#include "grid_typing.h"
#include "program_fixture.h"

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/modem_list_dialog.h"
#include "comm/radio_base_link.h"
#include "comm/receiver_records.h"
#include "core/editor_services.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/info_memo.h"
#include "core/login_dialog.h"
#include "core/program_users_dialog.h"
#include "core/users.h"
#include "editors/common/string_grid.h"
#include "editors/halk/lcd_input_dialog.h"
#include "modules/gsm_module_window.h"
#include "modules/new_device_dialog.h"
#include "modules/radio_base_window.h"
#include "modules/radio_receiver_window.h"
#include "modules/remote_learning_wizard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <array>
#include <functional>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The user types the text into the control, key by key, as a keyboard in
// his language gives it.
void TypeKeys(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
    QCoreApplication::processEvents();
}

// The user pastes the text into the control with Ctrl+V.
void PasteKeys(QWidget* w, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// Makes the page that holds the widget current in every page control
// around it, as the user's clicks on their tabs do.
void ShowPagesOf(QWidget* w)
{
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) tabs->setCurrentWidget(p);
    }
    QCoreApplication::processEvents();
}

// What a line edit holds (a masked one without its blanks).
QString Held(const QLineEdit* e) { return e->text().trimmed(); }

// The characters no field of Windows-1250 holds, and one more a field's own
// set refuses.
const QStringList kForeign = {U("Ж"), U("中")};

// The user's steps on a field and what it holds after each: refused
// characters typed and pasted, alone and inside a text, neither shown nor
// kept; the field's own characters taken, typed and pasted.
void ExpectOnlyHeldTexts(QLineEdit* e, const QString& good, const QString& more, const QStringList& refused)
{
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->isEnabled() && !e->isReadOnly()) << qPrintable(e->objectName());
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->setCursorPosition(0);
    ASSERT_EQ(Held(e), QString());
    for (const QString& bad : refused) {
        SCOPED_TRACE(bad.toStdString());
        TypeKeys(e, bad);
        EXPECT_EQ(Held(e), QString()) << "typed";
    }
    TypeKeys(e, good);
    EXPECT_EQ(Held(e), good) << "its own characters typed";
    for (const QString& bad : refused) {
        SCOPED_TRACE(bad.toStdString());
        TypeKeys(e, bad);
        EXPECT_EQ(Held(e), good) << "typed after a text";
        PasteKeys(e, bad + bad);
        EXPECT_EQ(Held(e), good) << "pasted";
        PasteKeys(e, more.left(1) + bad);
        EXPECT_EQ(Held(e), good) << "pasted within a text";
    }
    if (!more.isEmpty()) {
        PasteKeys(e, more);
        EXPECT_EQ(Held(e), good + more) << "its own characters pasted";
    }
}

// A typed cell of a grid: what its editor takes, and the cell (filled again
// from the image once the editor is left) shows what was taken.
void ExpectCellHoldsOnly(TStringGrid* g, int col, int row, const QString& good, const QString& more,
                         const QStringList& refused)
{
    ASSERT_NE(g, nullptr);
    SCOPED_TRACE(QStringLiteral("%1 %2,%3").arg(g->objectName()).arg(col).arg(row).toStdString());
    ShowPagesOf(g);
    SelectGridCell(g, col, row);
    // Its editor opened as F2 opens it (F2 is also the main window's "Zapisz").
    ASSERT_TRUE(g->EditCurrentCell());
    QLineEdit* e = g->CellEditor();
    ASSERT_NE(e, nullptr) << "no editor";
    ASSERT_NO_FATAL_FAILURE(ExpectOnlyHeldTexts(e, good, more, refused));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(g->Cells(col, row).trimmed(), good + more) << "the cell as the image holds it";
}

struct HeldTextsTest : LanguagesFixture, ::testing::WithParamInterface<const char*> {
    std::unique_ptr<QTranslator> qt;

    void SetUp() override
    {
        LanguagesFixture::SetUp();
        qt = StartWithLanguage(QString::fromLatin1(GetParam()));
        main->resize(1280, 800);
        main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        if (FormNowaCz && FormNowaCz->isVisible()) FormNowaCz->hide();
        for (ServiceWindow* w : std::initializer_list<ServiceWindow*>{FormRbz, FormTrevo, FormRadio}) CloseServiceWindow(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LanguagesFixture::TearDown();
        qt.reset();
    }
    // The editor of a new data set of the family's tag.
    static QWidget* Editor(int tag)
    {
        if (!NewDataSet(tag)) return nullptr;
        Dane1Click();
        QCoreApplication::processEvents();
        ServiceWindow* e = tag >= 100 ? static_cast<ServiceWindow*>(FormDax)
                           : tag >= 80 ? static_cast<ServiceWindow*>(FormZol)
                                       : static_cast<ServiceWindow*>(FormDn);
        return e ? e->Widget() : nullptr;
    }
    static void CloseEditors()
    {
        for (ServiceWindow* e : std::initializer_list<ServiceWindow*>{FormDn, FormDax, FormZol}) CloseServiceWindow(e);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename T>
    static T* Find(QWidget* w, const char* name)
    {
        T* found = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

// The names and messages of the keypads (Halk, Dax), the names of the Zol
// panel, the panel's telephone number and the information text of every
// editor: the name bytes in the keypad's character set by the edition, the
// Zol names, the number and the information text in Windows-1250.
TEST_P(HeldTextsTest, TheEditorsNamesMessagesAndNotesTakeOnlyWhatTheirCodePageHolds)
{
    const QString good = U("Łąka"), more = U("Źródło");
    const struct {
        int tag;
        const char* grid;
        int col, row;
    } cells[] = {
        {6, "SGwe", 1, 1},         {6, "SGstr", 1, 2},       {6, "SGwy", 1, 3},   {6, "SGkom", 1, 1},
        {6, "SGU1", 1, 4},         {100, "SGwe", 1, 2},      {100, "SGwy", 1, 1}, {100, "SGstr", 1, 2},
        {100, "SGusr", 1, 5},      {80, "SG_NazwyW", 1, 3},  {80, "SG_NazwyU", 1, 1},
        {80, "SG_NazwyU", 1, 4},   {80, "SG_WeZol", 1, 2},
    };
    for (int tag : {6, 100, 80}) {
        SCOPED_TRACE(tag);
        QWidget* editor = Editor(tag);
        ASSERT_NE(editor, nullptr);
        for (const auto& c : cells)
            if (c.tag == tag) ExpectCellHoldsOnly(Find<TStringGrid>(editor, c.grid), c.col, c.row, good, more, kForeign);

        // The number of the panel's line, kept with the data file.
        auto* number = Find<QLineEdit>(editor, "EditTelDwnl");
        ShowPagesOf(number);
        ExpectOnlyHeldTexts(number, QStringLiteral("12"), QStringLiteral("34"), kForeign);
        EXPECT_EQ(PanelPhoneNumber, QStringLiteral("1234"));

        // The information text: typed and pasted, over several lines.
        auto* memo = Find<QPlainTextEdit>(editor, "Memo1");
        ASSERT_NE(memo, nullptr);
        ShowPagesOf(memo);
        memo->setFocus();
        TypeKeys(memo, good);
        for (const QString& bad : kForeign) {
            TypeKeys(memo, bad);
            PasteKeys(memo, bad);
            PasteKeys(memo, QStringLiteral("x\n") + bad);
        }
        EXPECT_EQ(memo->toPlainText(), good);
        PasteKeys(memo, QStringLiteral("\n") + more);
        EXPECT_EQ(memo->toPlainText(), good + u'\n' + more);
        main->setFocus(); // the note is left: it is stored
        QCoreApplication::processEvents();
        EXPECT_EQ(InfoMemoText(DataFileName), good + u'\n' + more) << "InfoText holds what the note shows";
        CloseEditors();
    }
}

// The Halk keypad's symbols of the inputs' display, one character each.
TEST_P(HeldTextsTest, TheKeypadsSymbolsTakeOnlyWhatTheirCodePageHolds)
{
    ASSERT_NE(Editor(6), nullptr);
    ASSERT_NE(FormLcdWe, nullptr);
    FormLcdWe->Tag = 1;
    FormLcdWe->show();
    QCoreApplication::processEvents();
    ExpectCellHoldsOnly(Find<TStringGrid>(FormLcdWe, "StringGrid2"), 1, 2, U("Ł"), QString(), kForeign);
    FormLcdWe->hide();
    CloseEditors();
}

// The GSM module's window over data of version 4.09, no module connected;
// nullptr when it does not open.
TFormTrevo* OpenGsmModule409()
{
    if (!ModuTrevo1Click()) return nullptr;
    auto* window = dynamic_cast<TFormTrevo*>(FormTrevo);
    if (!window) return nullptr;
    window->SetConnectedVersion(QString());
    window->SetDataVersion(QStringLiteral("4.09"));
    window->ApplyModuleVersion(QStringLiteral("4.09"));
    window->PageControl1Change();
    return window;
}

// The GSM module's texts (its password, the SMS texts of the events, the
// control commands): the module's own character set, which has no
// letters beyond ASCII.
TEST_P(HeldTextsTest, TheGsmModulesTextsTakeOnlyItsCharacterSet)
{
    TFormTrevo* window = OpenGsmModule409();
    ASSERT_NE(window, nullptr);
    const QStringList refused = kForeign + QStringList{U("ł")};
    ExpectCellHoldsOnly(Find<TStringGrid>(window, "SG_pow"), 5, 2, QStringLiteral("Alarm"), QStringLiteral(" 2"), refused);
    ExpectCellHoldsOnly(Find<TStringGrid>(window, "StringGrid4"), 1, 1, QStringLiteral("Zal"), QStringLiteral("01"), refused);
    ExpectCellHoldsOnly(Find<TStringGrid>(window, "SG_ster"), 1, 3, QStringLiteral("Wyl"), QStringLiteral("03"), refused);
    auto* code = Find<QLineEdit>(window, "EditHdwnl");
    ShowPagesOf(code);
    ExpectOnlyHeldTexts(code, QStringLiteral("Ab"), QStringLiteral("12"), refused);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()) + 756, 4), QByteArray("Ab12"));
}

// The remotes' names of the receiver, in its grid and in the learning
// wizard, and the name of a new radio device: Windows-1250, as the
// receiver, its files and the radio base keep them.
TEST_P(HeldTextsTest, TheRemotesAndDevicesNamesTakeOnlyWhatWindows1250Holds)
{
    const QString good = U("Brama"), more = U("Wjazdż");
    // A list of one remote, from a receiver file.
    RemoteTableType table{};
    table[1].Entry = {0x39, 0x30, 0x01, 0, 0, 0};
    table[1].Serial = EntrySerial(table[1].Entry);
    table[1].Name = QStringLiteral("Pilot");
    const QString file = data + QStringLiteral("pilots.QV2");
    QString why;
    ASSERT_TRUE(WriteReceiverFile(file, table, &why)) << qPrintable(why);
    main->ObdiornikradiowyVenlQuor1->trigger();
    auto* radio = dynamic_cast<TFormRadio*>(FormRadio);
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->LoadReceiverFile(file));
    radio->FillRemoteGrid();
    QCoreApplication::processEvents();
    auto* grid = Find<TStringGrid>(radio, "SG_PLT");
    ExpectCellHoldsOnly(grid, 1, 1, good, more, kForeign);
    ASSERT_TRUE(radio->SaveReceiverFile(file, file));
    RemoteTableType saved{};
    ASSERT_TRUE(ReadReceiverFile(file, saved, &why)) << qPrintable(why);
    EXPECT_EQ(saved[1].Name.trimmed(), good + more) << "the file holds what the grid shows";

    ASSERT_NE(FormNewPlt, nullptr);
    FormNewPlt->show();
    ExpectOnlyHeldTexts(Find<QLineEdit>(FormNewPlt, "Edit1"), good, more, kForeign);
    FormNewPlt->hide();
    CloseServiceWindow(FormRadio);

    ASSERT_NE(FormNowaCz, nullptr);
    FormNowaCz->show();
    QCoreApplication::processEvents();
    ExpectOnlyHeldTexts(Find<QLineEdit>(FormNowaCz, "Edit1"), good, more, kForeign);
    FormNowaCz->hide();
}

// The program's passwords and user names (the user table, the data files'
// key) and the modem's name and commands (the link's settings record, the
// modem itself): Windows-1250.
TEST_P(HeldTextsTest, PasswordsUserNamesAndModemCommandsTakeOnlyWhatWindows1250Holds)
{
    const QString good = U("Hasło"), more = U("żółw");
    ASSERT_NE(FormHaslo, nullptr);
    FormHaslo->Prepare(U("Nowe Hasło:"), 1);
    FormHaslo->show();
    ExpectOnlyHeldTexts(Find<QLineEdit>(FormHaslo, "Edit1"), good, more, kForeign);
    FormHaslo->hide();

    ASSERT_NE(FormProgUser, nullptr);
    UserTable[2] = ProgramUser{};
    FormProgUser->show();
    QCoreApplication::processEvents();
    auto* users = Find<QTableWidget>(FormProgUser, "StringGrid1");
    ASSERT_NE(users, nullptr);
    // A new user: his name typed into its cell, then his password.
    users->setFocus();
    users->setCurrentCell(2, 1);
    users->edit(users->currentIndex());
    auto* name = users->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    ExpectOnlyHeldTexts(name, QStringLiteral("Jan"), U(" Łoś"), kForeign);
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(UserTable[2].Name, U("Jan Łoś"));
    users->setCurrentCell(1, 1);
    users->setCurrentCell(2, 1);
    QCoreApplication::processEvents();
    ExpectOnlyHeldTexts(Find<QLineEdit>(FormProgUser, "EditPassword"), good, more, kForeign);
    EXPECT_EQ(UserTable[2].Password, good + more);
    FormProgUser->hide();
    UserTable[2] = ProgramUser{};

    ASSERT_NE(FormModem, nullptr);
    FormModem->show();
    FormModem->BitBtnZm->click(); // "Zmień": the entry is edited
    QCoreApplication::processEvents();
    for (const char* edit : {"Edit1", "EditReset", "EditI1", "EditI2"})
        ExpectOnlyHeldTexts(Find<QLineEdit>(FormModem, edit), QStringLiteral("ATZ"), QStringLiteral("&F"), kForeign);
    FormModem->reject();
}

// A field with a key rule of its own: texts pasted into it that its rule
// refuses (a character it drops, a line end, which no key types), and one
// it takes, given as typing the same keys gives it (a lower-case letter
// where the rule upper-cases).
struct RuledField {
    const char* window; // "Halk", "Dax", "Zol" or "GSM"
    const char* name;   // an edit, or a grid
    int col = -1, row = -1;
    QStringList refused;
    QString taken, shown;
};

// The field's text deleted, as the user selects it all and deletes it:
// what an empty field shows (a masked one its literals).
QString Cleared(QLineEdit* e)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->setCursorPosition(0);
    return Held(e);
}

// What the image and the data file keep of a data set.
struct Kept {
    std::array<uint8_t, kPanelDataSize> panel = PanelData;
    QString number = PanelPhoneNumber;
    bool operator==(const Kept&) const = default;
};

void ExpectPasteKeepsToKeys(QLineEdit* e, const RuledField& f)
{
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->isEnabled() && !e->isReadOnly()) << qPrintable(e->objectName());
    const QString empty = Cleared(e);
    for (const QString& bad : f.refused) {
        SCOPED_TRACE(bad.toStdString());
        bool typable = true;
        for (QChar c : bad) typable = typable && c.isPrint();
        if (typable) {
            TypeKeys(e, bad);
            EXPECT_LT(Held(e).size(), empty.size() + bad.size()) << "its keys could not all be typed";
            Cleared(e);
        }
        const Kept kept;
        PasteKeys(e, bad);
        EXPECT_EQ(Held(e), empty) << "pasted";
        EXPECT_TRUE(Kept() == kept) << "stored";
        PasteKeys(e, f.taken.left(1) + bad);
        EXPECT_EQ(Held(e), empty) << "pasted within a text";
        EXPECT_TRUE(Kept() == kept) << "stored";
    }
    TypeKeys(e, f.taken);
    EXPECT_EQ(Held(e), f.shown) << "typed";
    Cleared(e);
    PasteKeys(e, f.taken);
    EXPECT_EQ(Held(e), f.shown) << "pasted as typed";
}

// A paste into a field with a key rule (the telephone numbers of every
// editor family and of the GSM module, the codes, the hexadecimal fields)
// keeps to the rule as typing does: what the rule refuses is not taken,
// what it changes goes in changed, and nothing is stored that its keys
// could not have typed.
TEST_P(HeldTextsTest, APasteIntoAFieldWithAKeyRuleKeepsToTheRule)
{
    const QStringList words = {QStringLiteral("abc"), QStringLiteral("x y"), QStringLiteral("12\n3")};
    const RuledField fields[] = {
        {"Halk", "EditTelDwnl", -1, -1, words, QStringLiteral("12d,w"), QStringLiteral("12D,W")},
        {"Halk", "TelDwnlPC", -1, -1, {QStringLiteral("x y"), QStringLiteral("12\n3")}, QStringLiteral("12b#"), QStringLiteral("12b#")},
        {"Halk", "Edit2", -1, -1, {QStringLiteral("12g"), QStringLiteral("1 2")}, QStringLiteral("ab12"), QStringLiteral("AB12")},
        {"Halk", "EditTS1", -1, -1, {QStringLiteral("x y"), QStringLiteral("1\t2")}, QStringLiteral("1a*"), QStringLiteral("1a*")},
        {"Halk", "EditPT1", -1, -1, {QStringLiteral("\n1")}, QStringLiteral("a1"), QStringLiteral("A1")},
        {"Halk", "SG_tel", 4, 1, {QStringLiteral("x y"), QStringLiteral("1 2")}, QStringLiteral("12b"), QStringLiteral("12b")},
        {"Dax", "EditTelDwnl", -1, -1, words, QStringLiteral("w,1e"), QStringLiteral("W,1E")},
        {"Dax", "EditTS1", -1, -1, {QStringLiteral("abc"), QStringLiteral("x y")}, QStringLiteral("1B"), QStringLiteral("1B")},
        {"Dax", "SG_ID", 1, 1, {QStringLiteral("12g4"), QStringLiteral("1 2")}, QStringLiteral("ab12"), QStringLiteral("AB12")},
        {"Zol", "EditTelDwnl", -1, -1, words, QStringLiteral("12d,w"), QStringLiteral("12D,W")},
        {"Zol", "TelDwnlPC", -1, -1, {QStringLiteral("12a"), QStringLiteral("x y")}, QStringLiteral("12bc"), QStringLiteral("12BC")},
        {"Zol", "PanelIdEdit", -1, -1, {QStringLiteral("1g"), QStringLiteral("x y")}, QStringLiteral("1a2b"), QStringLiteral("1A2B")},
        {"Zol", "TelS1", -1, -1, {QStringLiteral("x y"), QStringLiteral("1a")}, QStringLiteral("1b"), QStringLiteral("1B")},
        {"GSM", "MaskEdit1", -1, -1, words, QStringLiteral("+48*1"), QStringLiteral("+48*1")},
        {"GSM", "EditHdwnl", -1, -1, {U("ł"), QStringLiteral("a\nb")}, QStringLiteral("Ab"), QStringLiteral("Ab")},
        {"GSM", "SG_CLIP", 1, 0, {QStringLiteral("abc"), QStringLiteral("x y")}, QStringLiteral("12#"), QStringLiteral("12#")},
    };
    const std::pair<const char*, int> windows[] = {{"Halk", 6}, {"Dax", 100}, {"Zol", 80}, {"GSM", 244}};
    for (const auto& [window, tag] : windows) {
        SCOPED_TRACE(window);
        QWidget* w = nullptr;
        if (tag == 244) {
            w = OpenGsmModule409();
        } else {
            w = Editor(tag);
        }
        ASSERT_NE(w, nullptr);
        for (const RuledField& f : fields) {
            if (QLatin1String(f.window) != QLatin1String(window)) continue;
            SCOPED_TRACE(f.name);
            if (f.col < 0) {
                auto* e = Find<QLineEdit>(w, f.name);
                ASSERT_NE(e, nullptr);
                ShowPagesOf(e);
                ExpectPasteKeepsToKeys(e, f);
                continue;
            }
            auto* g = Find<TStringGrid>(w, f.name);
            ASSERT_NE(g, nullptr);
            ShowPagesOf(g);
            SelectGridCell(g, f.col, f.row);
            ASSERT_TRUE(g->EditCurrentCell());
            ExpectPasteKeepsToKeys(g->CellEditor(), f);
            QTest::keyClick(g->CellEditor(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(g->Cells(f.col, f.row).trimmed(), f.shown) << "the cell as the image holds it";
        }
        if (tag != 244) {
            // The panel's number as the data file keeps it.
            auto* number = Find<QLineEdit>(w, "EditTelDwnl");
            ShowPagesOf(number);
            Cleared(number);
            PasteKeys(number, QStringLiteral("9,w"));
            main->setFocus();
            QCoreApplication::processEvents();
            EXPECT_EQ(PanelPhoneNumber, QStringLiteral("9,W"));
            // A number the program shows with characters its keys would not
            // type (a data file another program wrote) stands as it is; what
            // the user brings in keeps to the rule.
            number->setText(QStringLiteral("ab,c"));
            number->setFocus();
            number->end(false);
            TypeKeys(number, QStringLiteral("1"));
            PasteKeys(number, QStringLiteral("w"));
            PasteKeys(number, QStringLiteral("x"));
            QTest::keyClick(number, Qt::Key_Backspace);
            PasteKeys(number, QStringLiteral("e2"));
            EXPECT_EQ(number->text(), QStringLiteral("ab,c1E2"));
            CloseEditors();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HeldTextsTest, ::testing::Values("", "zelmont.en", "zelmont.ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const QString name = QString::fromLatin1(info.param);
                             return name.isEmpty() ? std::string("Polish") : name.mid(8).toStdString();
                         });

// The installer's path at the radio base: a name typed into a device's cell
// with letters the base's code page has not is written to the base as the
// cell shows it, in each language.
struct HeldRadioBaseNamesTest : HeldTextsTest {};

TEST_P(HeldRadioBaseNamesTest, ADeviceNameIsWrittenToTheBaseAsItsCellShowsIt)
{
    StartSimulator({QStringLiteral("--device"), QStringLiteral("radio-base")});
    UseDevice(RsPortSettings, 1, sim->SlavePath());
    ASSERT_TRUE(Radiobaza1Click());
    TFormRbz* w = RadioBaseWindow();
    ASSERT_NE(w, nullptr);
    auto* id = w->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    id->setText(QString());
    QTest::keyClicks(id, QStringLiteral("4b1e20260731a55c"));
    const auto idle = [w] { return w->Link().Connected() && !w->Link().TransferRunning() && CommState == csIdle; };
    ASSERT_TRUE(WaitFor([&] { return idle() && TraceCount(QStringLiteral("Rd : B0?")) > 0; }, 40000));
    auto* grid = w->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ExpectCellHoldsOnly(grid, 1, 2, U("Drzwi"), U("Tył"), kForeign);
    w->Button3Click();
    ASSERT_TRUE(WaitFor(idle, 20000));
    const QString got = sim->Command(QStringLiteral("get %1 16").arg(648 + 16), QStringLiteral("GET "));
    EXPECT_EQ(QByteArray::fromHex(got.section(u' ', 2).toLatin1()), QByteArray("DrzwiTy\xB3        "))
        << "the base holds the name the cell shows";
    EXPECT_EQ(NameFieldText(std::span<const uint8_t>(LcdData[0].data(), LcdData[0].size()), 0, 2).trimmed(),
              U("DrzwiTył"));
}

INSTANTIATE_TEST_SUITE_P(Languages, HeldRadioBaseNamesTest, ::testing::Values("", "zelmont.en", "zelmont.ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const QString name = QString::fromLatin1(info.param);
                             return name.isEmpty() ? std::string("Polish") : name.mid(8).toStdString();
                         });

} // namespace
