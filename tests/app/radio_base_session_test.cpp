// The radio base Kelvora through the whole program: the permanent forms and
// the program's wiring, the RS-232 port on the pseudo-terminal of the radio
// base simulator (zelmont_sim --device radio-base), the "Nowy" > radio base
// command that opens its window and connects; the full read on connection,
// edits and the write of the changed blocks, registration and deletion of
// devices, the live level stream and its stop, faulty replies recovered, a
// lost link in the middle of a read.
#include "grid_typing.h"
#include "program_fixture.h"

#include "app/panel_commands.h"
#include "comm/radio_base_link.h"
#include "comm/serial_port.h"
#include "core/command_rights.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/identifiers.h"
#include "core/link_trace.h"
#include "core/string_table.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "platform/registry.h"
#include "modules/level_chart_window.h"
#include "app/file_commands.h"
#include "core/data_files.h"
#include "core/id_list_dialog.h"
#include "modules/new_device_dialog.h"
#include "modules/radio_base_grids.h"
#include "modules/radio_base_window.h"
#include "modules/radio_device_table.h"
#include "editors/common/string_grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTest>
#include <QTabBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWheelEvent>

#include <map>

using namespace zel;
using namespace zel::test;

namespace {

struct RadioBaseSessionTest : ProgramFixture {
    std::unique_ptr<ModalCloser> modals;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        modals = std::make_unique<ModalCloser>();
    }
    void TearDown() override
    {
        if (FormLVLST && FormLVLST->isVisible()) FormLVLST->hide();
        if (FormNowaCz && FormNowaCz->isVisible()) FormNowaCz->hide();
        modals.reset();
        ProgramFixture::TearDown();
    }

    // The simulator with the faults given, then the radio base command; the
    // installer types the base's access identifier into the new data set
    // (else the read stops at the identifier check).
    TFormRbz* Open(const QStringList& simCommands = {}, bool typeIdentifier = true)
    {
        StartSimulator({QStringLiteral("--device"), QStringLiteral("radio-base")});
        for (const QString& c : simCommands) Sim(c);
        UseDevice(RsPortSettings, 1, sim->SlavePath());
        EXPECT_TRUE(Radiobaza1Click());
        TFormRbz* w = RadioBaseWindow();
        EXPECT_NE(w, nullptr);
        if (w && typeIdentifier) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
            edit->setText(QString());
            QTest::keyClicks(edit, QStringLiteral("4b1e20260731a55c"));
        }
        return w;
    }
    QString Sim(const QString& line, const QString& answer = QStringLiteral("OK "))
    {
        const QString a = sim->Command(line, answer);
        EXPECT_FALSE(a.isEmpty()) << qPrintable(line);
        return a;
    }
    QByteArray Memory(int offset, int n)
    {
        const QString a = Sim(QStringLiteral("get %1 %2").arg(offset).arg(n), QStringLiteral("GET "));
        return QByteArray::fromHex(a.section(u' ', 2).toLatin1());
    }
    static QByteArray Image(int offset, int n) { return QByteArray(reinterpret_cast<const char*>(PanelData.data()) + offset, n); }
    static QByteArray NameTable() { return QByteArray(reinterpret_cast<const char*>(LcdData[0].data()), 768); }
    static bool Idle(TFormRbz* w)
    {
        return w->Link().Connected() && !w->Link().TransferRunning() && CommState == csIdle;
    }
    // Connected, and the read that the connection starts completed.
    bool ReadDone(TFormRbz* w, int limitMs = 40000)
    {
        return WaitFor([&] { return Idle(w) && TraceCount(QStringLiteral("Rd : B0?")) > 0; }, limitMs);
    }
    static QStringList Written()
    {
        QStringList blocks;
        for (const QString& l : TraceLines())
            if (l.startsWith(QStringLiteral("Wr : "))) blocks << l.mid(5, l.size() - 6);
        return blocks;
    }
    QString Trace() const { return TraceLines().join(u'\n'); }
    // The user types the text into a cell of the grid and leaves it with Enter.
    static void TypeCell(TStringGrid* g, int c, int r, const QString& text) { test::TypeIntoGridCell(g, c, r, text); }
    template <size_t N>
    static QString Name(const std::array<uint8_t, N>& table, int slot)
    {
        return NameFieldText(std::span<const uint8_t>(table.data(), table.size()), 0, slot);
    }
};

TEST_F(RadioBaseSessionTest, ConnectsReadsEveryBlockAndMasksTheAccessIdentifier)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    EXPECT_EQ(w->Link().BaseVersion, QStringLiteral("1.05"));
    EXPECT_EQ(Image(0, 648), Memory(0, 648));
    EXPECT_EQ(NameTable(), Memory(648, 768));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(LcdData[1].data()), 768), NameTable()) << "the as-read names";
    EXPECT_EQ(Image(648, 360), NameTable().left(360)) << "the second copy of the names";
    EXPECT_EQ(PanelData, PanelDataCopy);
    EXPECT_EQ(w->Link().AccessId, QStringLiteral("4B1E20260731A55C"));
    // The identifier never reaches the trace.
    const QString trace = Trace();
    EXPECT_FALSE(trace.contains(QStringLiteral("4B 1E 20 26"))) << "block 28 masked";
    EXPECT_TRUE(trace.contains(QStringLiteral("0B 00 1C ** ** ** ** ** ** ** ** ")));
    // The device grid shows the devices read.
    auto* grid = w->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("Pirelan (PIR)"));
    EXPECT_EQ(grid->Cells(3, 1), QStringLiteral("0654321"));
    EXPECT_EQ(grid->Cells(3, 5), QStringLiteral("0123456")) << "the expander's low 20 bits";
    EXPECT_EQ(grid->Cells(4, 5), QStringLiteral("2-300")) << "an expander input";
    EXPECT_EQ(grid->Cells(4, 11), QStringLiteral("1-1-0"));
    EXPECT_EQ(grid->Cells(4, 12), QStringLiteral("1-2-1")) << "the second slot of a signaller";
    EXPECT_TRUE(grid->Cells(0, 20).isEmpty());
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
}

TEST_F(RadioBaseSessionTest, TheDeviceTableKeepsItsHeadingsInViewWhileItsRowsScroll)
{
    main->resize(1280, 800);
    main->show();
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    auto* grid = w->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ASSERT_NE(grid, nullptr);
    QCoreApplication::processEvents();
    const QRect band(0, 0, grid->viewport()->width(), grid->rowHeight(0));
    const QImage unscrolled = grid->viewport()->grab().toImage().copy(band);
    // The installer turns the mouse wheel over the devices.
    const QPoint at = grid->viewport()->rect().center();
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * 3), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    QCoreApplication::processEvents();
    ASSERT_GT(grid->verticalScrollBar()->value(), 0) << "the rows scrolled";
    EXPECT_EQ(grid->viewport()->grab().toImage().copy(band), unscrolled) << "the heading row is drawn where it was";
    for (int c = 0; c < 13; ++c) {
        if (grid->isColumnHidden(c)) continue;
        const QRect heading = grid->CellRect(c, 0).translated(-grid->viewport()->pos());
        EXPECT_EQ(heading.top(), 0) << "column " << c;
        EXPECT_EQ(grid->CellAt(heading.center()), (GridCell{c, 0})) << "column " << c;
        EXPECT_EQ(grid->Cells(c, 0), DeviceGridHeading(c));
    }
}

// The widest text of the column, in its cell's font.
static QString LongestText(TStringGrid* grid, int c)
{
    QString longest;
    int most = -1;
    for (int r = 0; r < grid->RowCount(); ++r) {
        const QString text = grid->ShownText(c, r);
        const QVariant f = grid->item(r, c) ? grid->item(r, c)->data(Qt::FontRole) : QVariant();
        const int width = QFontMetrics(f.isValid() ? f.value<QFont>() : grid->font()).horizontalAdvance(text);
        if (width > most) {
            most = width;
            longest = text;
        }
    }
    return longest;
}

// What each column of the device table needs for its texts to show whole,
// each in its cell's font (2 pixels before the text, none cut by the line).
static std::vector<int> TextNeeds(TStringGrid* grid)
{
    std::vector<int> need(size_t(grid->ColCount()), 0);
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString text = grid->ShownText(c, r);
            if (text.isEmpty() || grid->isColumnHidden(c)) continue;
            const QVariant f = grid->item(r, c)->data(Qt::FontRole);
            const QFontMetrics fm(f.isValid() ? f.value<QFont>() : grid->font());
            need[size_t(c)] = std::max(need[size_t(c)], fm.horizontalAdvance(text) + 4);
        }
    return need;
}

// In the main window at 1280 x 800, in Polish and in the English and
// Russian language modules, the device table shows every text of the
// simulator's devices whole (each in its cell's font), without scrolling
// sideways: a column whose text would be cut takes the free room right of
// the last column and, where that is not enough, the room other columns
// hold beyond their own texts; no column is made narrower than its texts.
struct RadioBaseLanguageTest : RadioBaseSessionTest {
    void TearDown() override
    {
        PutTheProgramsOwnLanguageBack();
        RadioBaseSessionTest::TearDown();
    }
};

TEST_F(RadioBaseLanguageTest, TheDeviceTableShowsEveryTextWholeInEachLanguage)
{
    InstallShippedLanguageModules();
    const struct {
        const char* module;
        const char* type; // the type cell of slot 2
    } languages[] = {{"", "Magrova (kontaktron)"}, {"zelmont.en", "Magrova (reed contact)"}, {"zelmont.ru", nullptr}};
    for (const auto& language : languages) {
        SCOPED_TRACE(*language.module ? language.module : "Polish");
        QString why;
        ASSERT_TRUE(LoadBuiltInStringTable(&why)) << qPrintable(why); // no module keeps the program's own texts
        const auto qt = StartWithLanguage(QString::fromLatin1(language.module));
        main->resize(1280, 800);
        main->show();
        TFormRbz* w = Open();
        ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
        QCoreApplication::processEvents();
        auto* grid = w->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
        ASSERT_NE(grid, nullptr);
        if (language.type) ASSERT_EQ(grid->Cells(2, 2), QString::fromUtf8(language.type));
        const auto widths = [grid] {
            std::vector<int> v;
            for (int c = 0; c < grid->ColCount(); ++c) v.push_back(grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
            return v;
        };
        const std::vector<int> need = TextNeeds(grid);
        const std::vector<int> now = widths();
        int sum = 0;
        for (int c = 0; c < grid->ColCount(); ++c) {
            sum += now[size_t(c)];
            EXPECT_GE(now[size_t(c)], need[size_t(c)])
                << "column " << c << " cuts \"" << LongestText(grid, c).toStdString() << "\" in " << now[size_t(c)] << " px";
        }
        EXPECT_LE(sum, grid->viewport()->width()) << "the table scrolls sideways for its texts";
        // The next fill of the same devices takes no more room.
        w->FillDeviceGrid();
        EXPECT_EQ(widths(), now);
        // Closed, the window keeps the designed widths, not those the
        // devices' texts took.
        std::vector<int> designed;
        for (int c = 0; c < grid->ColCount(); ++c)
            designed.push_back(grid->isColumnHidden(c) ? -1 : DeviceGridColumnWidth(c, grid->fontMetrics()));
        w->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry reg(Registry::FullKey{TFormRbz::PlacementKey()});
        const GridPlacement kept = DecodeGridPlacement(reg.ReadBinary(QStringLiteral("FormRbz")));
        for (int c = 1; c < kDeviceGridCols; ++c)
            if (designed[size_t(c)] >= 0) EXPECT_EQ(kept.widths[size_t(c - 1)], designed[size_t(c)]) << "column " << c;
        reg.DeleteValue(QStringLiteral("FormRbz"));
        if (PortOpen(CommLink::Rs)) CloseLink(CommLink::Rs);
        sim.reset();
    }
}

// What the window shows of the open data set (not of the live state): the
// identifier, the bus address, the device table's headings and its columns
// of the image, the texts of the outputs, inputs and bus module strips.
QStringList DataShown(TFormRbz* w)
{
    constexpr int kImageColumns = 8; // "LP" to "Filtr"; the columns behind show the live state
    QStringList shown;
    shown << QStringLiteral("MaskEdit1 ") + w->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->text();
    shown << QStringLiteral("StaticText5 ") + w->findChild<QLabel*>(QStringLiteral("StaticText5"))->text();
    shown << QStringLiteral("Label15 shown %1").arg(w->findChild<QLabel*>(QStringLiteral("Label15"))->isVisibleTo(w));
    for (const char* name : {"SG_cz", "SG_WY", "SG_WE", "SG_EX"}) {
        auto* g = w->findChild<TStringGrid*>(QString::fromLatin1(name));
        const bool devices = g->objectName() == QLatin1String("SG_cz");
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                if (!devices || r == 0 || c < kImageColumns)
                    shown << QStringLiteral("%1 %2,%3 ").arg(g->objectName()).arg(c).arg(r) + g->Cells(c, r);
    }
    return shown;
}

// Closed and made again with "Dane" while its data set is open, the window
// shows that data set at once, as it showed it before, not only once the
// read that the connection starts has ended.
TEST_F(RadioBaseSessionTest, MadeAgainWithDaneItShowsTheOpenDataSetAtOnce)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    const QStringList before = DataShown(w);
    ASSERT_TRUE(before.contains(QStringLiteral("SG_cz 2,1 Pirelan (PIR)"))) << qPrintable(before.join(u'\n'));
    w->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(RadioBaseWindow(), nullptr);
    const auto image = PanelData;

    Dane1Click();
    w = RadioBaseWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Link().RdBlock, kBaseNoBlock) << "nothing read yet";
    const QStringList after = DataShown(w);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].toStdString(), before[i].toStdString());
    EXPECT_EQ(PanelData, image) << "showing the data set changes nothing in it";
}

// A saved data set over the connected base: what the base's live state
// brings into the image as it is polled (a detector turning active, a
// device's counter, the jamming counter of the radio status) is no change
// to save, on "Nowy" as on any question; every edit still is, the bytes
// beside the live ones included.
TEST_F(RadioBaseSessionTest, TheBasesLiveStateAloneIsNoChangeToSave)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    SaveDialogReturns(data + QStringLiteral("baza1.c"));
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    ASSERT_EQ(DataFileName, QStringLiteral("baza1.CE1"));
    const int slot1 = DeviceRecordOffset(1), slot2 = DeviceRecordOffset(2);
    ASSERT_NE(PanelData[slot1 + 5], 0x10);
    Sim(QStringLiteral("status 1 16"));
    Sim(QStringLiteral("counter 2 7"));
    Sim(QStringLiteral("set 114 03"));
    ASSERT_TRUE(WaitFor([&] { return PanelData[slot1 + 5] == 0x10 && PanelData[slot2 + 6] == 7 &&
                                     PanelData[RadioBaseMap::JamCounter] == 3 && Idle(w); }, 30000))
        << qPrintable(Trace());
    EXPECT_EQ(PanelDataCopy[slot1 + 5], 0x10) << "the live state goes to the reference copy too";
    EXPECT_EQ(PanelDataCopy[RadioBaseMap::JamCounter], 3);
    messages->Clear();
    EXPECT_EQ(AskSaveChanges(DataFileName), MsgResult::Yes);
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());

    const auto data0 = PanelData;
    const auto copy0 = PanelDataCopy;
    const auto names0 = LcdData[0];
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"filter of slot 3", [] { PanelData[RadioBaseMap::Filters + 2] = 17; }},
        {"output of slot 1, beside its status", [&] { PanelData[slot1 + 3] ^= 1; }},
        {"unused last byte of slot 1, beside its counter", [&] { PanelData[slot1 + 7] ^= 1; }},
        {"configuration of slot 48, before the radio status", [] { PanelData[RadioBaseMap::RadioStatus - 1] ^= 1; }},
        {"the byte after the radio status", [] { PanelData[RadioBaseMap::RadioStatus + 8] ^= 1; }},
        {"the reference copy of the polling period", [] { PanelDataCopy[RadioBaseMap::PollPeriod] ^= 1; }},
        {"a device's name", [] { WriteNameField(std::span<uint8_t>(LcdData[0].data(), 2048), 0, 1, QStringLiteral("Salon nowy")); }},
        {"the link test restarted", [w] { w->BitBtn3Click(); }},
    };
    for (const auto& [what, edit] : edits) {
        PanelData = data0;
        PanelDataCopy = copy0;
        LcdData[0] = names0;
        edit();
        messages->Clear();
        messages->QueueAnswer(MsgResult::Cancel);
        EXPECT_EQ(AskSaveChanges(DataFileName), MsgResult::Cancel) << what;
        EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Zapisać zmiany do pliku \"baza1.CE1\"?"))) << what;
    }
    PanelData = data0;
    PanelDataCopy = copy0;
    LcdData[0] = names0;

    // "Nowy" > radio base: no question.
    messages->Clear();
    ASSERT_TRUE(Radiobaza1Click());
    EXPECT_TRUE(messages->Messages().empty()) << qPrintable(messages->Texts());
    EXPECT_TRUE(DataFileName.isEmpty());
}

TEST_F(RadioBaseSessionTest, AnotherIdentifierStopsTheReadAndRestoresTheDataSet)
{
    TFormRbz* w = Open({}, false);
    PanelData[0] = 1; // an edit: the connection asks before it reads over it
    messages->QueueAnswer(MsgResult::Yes);
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("Zły identyfikator dostępu do urządzenia !")); },
                        30000))
        << qPrintable(Trace());
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Odczytać dane z urządzenia?")));
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(w->Link().TransferRunning());
    EXPECT_EQ(PanelData[0], 1) << "the open data set as before the read";
    EXPECT_EQ(PanelDataCopy[0], 0);
    EXPECT_EQ(Image(8, 640), QByteArray(640, '\0'));
    EXPECT_TRUE(w->Link().AccessId.isEmpty());
}

TEST_F(RadioBaseSessionTest, WritesOnlyTheChangedBlocks)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    PanelData[0] = 2;                                       // block 0: polling period 36 s
    PanelData[RadioBaseMap::Config + 1] = 0x05;             // block 8
    WriteNameField(std::span<uint8_t>(LcdData[0].data(), 2048), 0, 2, QStringLiteral("Drzwi tylne")); // block 83
    ClearTrace();
    w->Button3Click();
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }, 20000)) << qPrintable(Trace());
    EXPECT_EQ(Written(), (QStringList{QStringLiteral("00"), QStringLiteral("08"), QStringLiteral("53"), QStringLiteral("54")}));
    EXPECT_EQ(Memory(0, 1).at(0), 2);
    EXPECT_EQ(uint8_t(Memory(65, 1).at(0)), 0x05);
    EXPECT_EQ(Memory(648 + 16, 16), QByteArray("Drzwi tylne     "));
    EXPECT_EQ(PanelData, PanelDataCopy) << "the references follow what was written";
    EXPECT_FALSE(RadioBaseLink::AnyBlockChanged());

    // Nothing changed: the question, and No sends nothing.
    ClearTrace();
    messages->QueueAnswer(MsgResult::No);
    EXPECT_FALSE(w->Button3Click(TFormRbz::WriteSender::User));
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Nie zmieniono danych.")));
    EXPECT_TRUE(Written().isEmpty());
}

TEST_F(RadioBaseSessionTest, AWriteNeedsTheRightAndARead)
{
    TFormRbz* w = Open({QStringLiteral("silence on")});
    // Not read yet: nothing is sent.
    w->Button3Click();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Nie odczytano danych"))) << qPrintable(messages->Texts());
    UserTable[1].Rights = rtRead;
    messages->Clear();
    w->Button3Click();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Brak uprawnień do tej operacji."))) << qPrintable(messages->Texts());
    // Without the read right the connection reads nothing either.
    UserTable[1].Rights = 0;
    messages->Clear();
    Sim(QStringLiteral("silence off"));
    ASSERT_TRUE(WaitFor([&] { return w->Link().Connected(); }, 10000)) << qPrintable(Trace());
    EXPECT_FALSE(w->Link().ReadRunning());
    EXPECT_EQ(TraceCount(QStringLiteral("Rd : 00?")), 0);
    w->Button1Click();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Brak uprawnień do tej operacji."))) << qPrintable(messages->Texts());
    EXPECT_TRUE(Written().isEmpty());
}

TEST_F(RadioBaseSessionTest, FaultyRepliesAreRefusedAndTheReadRecovers)
{
    // A corrupted byte, a lost reply, a reply cut short and one naming
    // another block, all in the read.
    TFormRbz* w = Open({QStringLiteral("corrupt 4 6"), QStringLiteral("drop 9"), QStringLiteral("short 15"),
                        QStringLiteral("otherblock 30")});
    ASSERT_TRUE(ReadDone(w, 60000)) << qPrintable(Trace());
    EXPECT_EQ(Image(0, 648), Memory(0, 648));
    EXPECT_EQ(NameTable(), Memory(648, 768));
    EXPECT_GE(TraceCount(QStringLiteral("Bad CRC")), 1);
    EXPECT_GE(TraceCount(QStringLiteral("Short Frame")), 1);
}

TEST_F(RadioBaseSessionTest, ALateReplyIsAskedForOnceMoreAndItsBlockIsNotAskedTwiceAfterIt)
{
    // The reply for block 2 comes 300 ms late: the poll tick asks for the
    // block again meanwhile, and both requests are answered.
    TFormRbz* w = Open({QStringLiteral("lateblock 3 300")});
    ASSERT_TRUE(ReadDone(w, 60000)) << qPrintable(Trace());
    EXPECT_EQ(Image(0, 648), Memory(0, 648));
    EXPECT_EQ(NameTable(), Memory(648, 768));
    // A request the poll tick repeats is followed by its "Timer" line; a
    // loaded machine may have the tick repeat any block, but every block is
    // asked once, and once only, by the replies' own flow: the late reply
    // and the answer to its repeat put no second request beside the one
    // under way.
    std::map<QString, int> asked, repeated;
    const QStringList lines = TraceLines();
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("Rd : "))) continue;
        int next = i + 1;
        while (next < lines.size() && lines[next].startsWith(QStringLiteral("Tx"))) ++next;
        const bool byTick = next < lines.size() && lines[next] == QStringLiteral("Timer");
        ++(byTick ? repeated : asked)[lines[i].mid(5)];
    }
    EXPECT_GE(repeated[QStringLiteral("02?")], 1) << "block 2 asked again by the tick";
    EXPECT_EQ(asked.size(), size_t(177)) << qPrintable(Trace().left(4000));
    for (const auto& [block, count] : asked) EXPECT_EQ(count, 1) << "block " << qPrintable(block) << " asked twice";
}

TEST_F(RadioBaseSessionTest, AReplyCompleteWithinTheTickAfterItsRequestWentOutIsNotAskedFor)
{
    // The reply for block 2 comes 150 ms late, whole some 165 ms after its
    // request went out: within the 200 ms the base has from its request, so
    // the block is asked for once.
    TFormRbz* w = Open({QStringLiteral("lateblock 3 150")});
    ASSERT_TRUE(ReadDone(w, 60000)) << qPrintable(Trace());
    EXPECT_EQ(Image(0, 648), Memory(0, 648));
    EXPECT_EQ(TraceCount(QStringLiteral("Rd : 02?")), 1) << qPrintable(Trace().left(4000));
    EXPECT_EQ(TraceCount(QStringLiteral("Rd : ")), 177);
}

TEST_F(RadioBaseSessionTest, ALostLinkEndsTheReadWithAMessageAndKeepsTheDataSet)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(WaitFor([&] { return w->Link().RdBlock != kBaseNoBlock && w->Link().RdBlock > 40; }, 30000))
        << qPrintable(Trace());
    Sim(QStringLiteral("silence on"));
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("Utracono połączenie")); }, 10000))
        << qPrintable(Trace());
    EXPECT_EQ(CommState, csIdle);
    EXPECT_FALSE(w->Link().TransferRunning());
    EXPECT_FALSE(w->Link().Connected());
    EXPECT_EQ(Image(0, 224), QByteArray(224, '\0')) << "the new data set as it was before the read";
    EXPECT_EQ(Image(232, 792), QByteArray(792, '\0'));
    EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::RadioController), QStringLiteral("4B1E20260731A55C"));
}

TEST_F(RadioBaseSessionTest, RegistersADeviceIntoTheFreeSlotsAndWritesIt)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    ClearTrace();
    w->BitBtn5Click();
    ASSERT_TRUE(FormNowaCz->isVisible());
    // The user types the serial; the device (a sounder, two slots) transmits.
    FormNowaCz->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("0765432"));
    FormNowaCz->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("Syrena ogrod"));
    Sim(QStringLiteral("offer 765432 10"));
    ASSERT_TRUE(WaitFor([] { return FormNowaCz->Matched(); }, 15000)) << qPrintable(Trace());
    EXPECT_EQ(sounds.count(QStringLiteral("TUDUDU")), 1) << qPrintable(sounds.join(u','));
    FormNowaCz->BitBtn1Click(); // OK: registers, closes, writes
    EXPECT_FALSE(FormNowaCz->isVisible());
    ASSERT_TRUE(WaitFor([&] { return Idle(w) && !Written().isEmpty(); }, 20000)) << qPrintable(Trace());
    // Slots 14 and 15 (the first two free ones in a row).
    const QByteArray r14 = Memory(256 + 8 * 13, 8), r15 = Memory(256 + 8 * 14, 8);
    EXPECT_EQ(uint8_t(r14[0]) | uint8_t(r14[1]) << 8 | uint8_t(r14[2]) << 16, 765432u);
    EXPECT_EQ(uint8_t(r15[0]) | uint8_t(r15[1]) << 8 | uint8_t(r15[2]) << 16, 765432u);
    EXPECT_EQ(Memory(128 + 13, 2), QByteArray("\x0A\x00", 2));
    EXPECT_EQ(Memory(64 + 13, 2), QByteArray("\x04\x18", 2));
    EXPECT_EQ(Memory(648 + 16 * 13, 16), QByteArray("Syrena ogrod    "));
    EXPECT_EQ(Memory(648 + 16 * 14, 16), QByteArray("Syrena ogrod  15"));
}

// The registration window over a data set the base was never read into (its
// identifier refused): left without registering a device, by any of its
// ways out, it writes nothing and says nothing; left after registering one,
// it says that the device cannot be written.
TEST_F(RadioBaseSessionTest, RegistrationLeftWithoutADeviceSaysNothingOverUnreadData)
{
    TFormRbz* w = Open({}, false);
    ASSERT_TRUE(WaitFor([&] { return messages->Texts().contains(QStringLiteral("Zły identyfikator dostępu do urządzenia !")); },
                        30000))
        << qPrintable(Trace());
    ASSERT_TRUE(w->Link().AccessId.isEmpty());
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Przerwij", [] { FormNowaCz->BitBtn3Click(); }},
        {"OK, no device heard", [] { FormNowaCz->BitBtn1Click(); }},
        {"the close box", [] { FormNowaCz->close(); }},
        {"Esc", [] { QTest::keyClick(FormNowaCz, Qt::Key_Escape); }},
    };
    for (const auto& [way, leave] : ways) {
        messages->Clear();
        ClearTrace();
        w->BitBtn5Click();
        ASSERT_TRUE(FormNowaCz->isVisible()) << way;
        leave();
        EXPECT_FALSE(FormNowaCz->isVisible()) << way;
        EXPECT_TRUE(messages->Messages().empty()) << way << ": " << qPrintable(messages->Texts());
        EXPECT_TRUE(Written().isEmpty()) << way;
    }

    // A device registered: it cannot reach the base, and the user is told.
    messages->Clear();
    w->BitBtn5Click();
    FormNowaCz->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("0765432"));
    Sim(QStringLiteral("offer 765432 1"));
    ASSERT_TRUE(WaitFor([] { return FormNowaCz->Matched(); }, 15000)) << qPrintable(Trace());
    FormNowaCz->BitBtn1Click();
    EXPECT_FALSE(FormNowaCz->isVisible());
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Nie odczytano danych"))) << qPrintable(messages->Texts());
    EXPECT_TRUE(Written().isEmpty());
    EXPECT_EQ(SlotSerial(PanelData, 1), 765432u) << "the device stays in the data set";
}

TEST_F(RadioBaseSessionTest, DeletesOnlyTheSlotsOfTheDevice)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    auto* grid = w->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    // The second slot of the expander (slots 5..8, its first slot keeps 24
    // bits of serial, the others 20): the whole expander goes, nothing else.
    ASSERT_TRUE(grid->SelectCell(1, 6));
    messages->QueueAnswer(MsgResult::Yes);
    ClearTrace();
    w->BitBtn6Click();
    EXPECT_TRUE(messages->Texts().contains(QStringLiteral("Usunąć urządzenie6: \""))) << qPrintable(messages->Texts());
    ASSERT_TRUE(WaitFor([&] { return Idle(w) && !Written().isEmpty(); }, 20000)) << qPrintable(Trace());
    for (int slot = 5; slot <= 8; ++slot) EXPECT_EQ(Memory(256 + 8 * (slot - 1), 3), QByteArray(3, '\0')) << slot;
    EXPECT_NE(Memory(256 + 8 * 3, 3), QByteArray(3, '\0')) << "slot 4 stays";
    EXPECT_NE(Memory(256 + 8 * 8, 3), QByteArray(3, '\0')) << "slot 9 stays";
}

TEST_F(RadioBaseSessionTest, TheLiveLevelViewStreamsAndStopsWhenLeft)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    const auto image = PanelData;
    FormLVLST->show();
    FormLVLST->FormShow();
    FormLVLST->Tabs()->setCurrentIndex(0);
    EXPECT_TRUE(w->Link().DiagMode);
    ASSERT_TRUE(WaitFor([] { return FormLVLST->Levels().Series(kLiveSeries).Items() > 40; }, 10000));
    EXPECT_EQ(Sim(QStringLiteral("stream"), QStringLiteral("STREAM")), QStringLiteral("STREAM on"));
    FormLVLST->Tabs()->setCurrentIndex(1);
    EXPECT_FALSE(w->Link().DiagMode);
    // The poll goes on, its first request ends the stream.
    ASSERT_TRUE(WaitFor([&] { return Sim(QStringLiteral("stream"), QStringLiteral("STREAM")) == QStringLiteral("STREAM off"); }, 5000));
    ASSERT_TRUE(WaitFor([&] { return TraceCount(QStringLiteral("RdVER ?")) > 0 && Idle(w); }, 10000));
    EXPECT_EQ(PanelData, image) << "no level byte was taken as a block";
    FormLVLST->hide();
}

} // namespace

namespace {

// A radio base data set saved to a data file: it is listed by the base's
// identifier, reopens over the connected base with its image and names (the
// as-read copies stay the base's), and a later read from another data set
// finds it by that identifier and continues into it.
TEST_F(RadioBaseSessionTest, ASavedDataSetReopensWithItsNamesAndIsFoundByTheIdentifier)
{
    TFormRbz* w = Open();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace());
    const QString readName = Name(LcdData[1], 1);
    auto* grid = w->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ASSERT_NE(grid, nullptr);
    TypeCell(grid, 1, 1, QStringLiteral("Salon nowy"));
    ASSERT_EQ(Name(LcdData[0], 1), QStringLiteral("Salon nowy      "));
    PanelData[RadioBaseMap::Filters + 2] = 17;

    SaveDialogReturns(data + QStringLiteral("kelvora.c"));
    ASSERT_TRUE(SaveAsCommand()) << qPrintable(messages->Texts());
    EXPECT_EQ(DataFileName, QStringLiteral("kelvora.CE1"));
    ASSERT_TRUE(QFile::exists(data + DataFileName));
    const auto savedImage = PanelData;
    const auto savedNames = LcdData[0];
    const QString id = QStringLiteral("4B1E20260731A55C");
    QString entry;
    for (const QString& e : PanelIdList)
        if (e.contains(QStringLiteral("kelvora"))) entry = e;
    EXPECT_EQ(entry.count(id), 2) << "the identifier as panel and computer code: " << qPrintable(entry);

    // Reopened while the base is connected: the file's image and names, the
    // base's as-read copies.
    PanelData[RadioBaseMap::Filters + 2] = 3;
    LcdData[0][16] = 'X';
    messages->QueueAnswer(MsgResult::No); // the changes since the save are dropped
    OpenDialogReturns(data + QStringLiteral("kelvora.CE1"));
    OpenCommand();
    EXPECT_EQ(PanelType, 225);
    EXPECT_EQ(RadioBaseWindow(), w);
    EXPECT_EQ(PanelData, savedImage);
    EXPECT_EQ(LcdData[0], savedNames);
    EXPECT_EQ(Name(LcdData[1], 1), readName) << "the names as read stay the reference";
    EXPECT_NE(PanelDataCopy[RadioBaseMap::Filters + 2], 17) << "the copy is the base's";
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Salon nowy      "));
    EXPECT_EQ(grid->CellColor(1, 1), ChangedColor);
    EXPECT_EQ(grid->Cells(7, 3), QStringLiteral("17"));

    // Another data set, then a read: the base's identifier finds the file.
    modals.reset(); // the file choice is answered below
    bool listed = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (!FormIdList || !FormIdList->isVisible()) return;
        auto* list = FormIdList->findChild<QListWidget*>();
        listed = list && list->count() == 1 && list->item(0)->text() == QLatin1String("kelvora");
        FormIdList->accept();
    });
    chooser.start(20);
    ClearTrace();
    ASSERT_TRUE(Radiobaza1Click());
    EXPECT_EQ(RadioBaseWindow(), w);
    EXPECT_TRUE(DataFileName.isEmpty());
    EXPECT_NE(IdentifierText(PanelData, IdentifierKind::RadioController), id);
    // The port opened again may start the read itself; else the user does.
    if (!WaitFor([&] { return w->Link().TransferRunning(); }, 3000)) w->Button1Click();
    ASSERT_TRUE(ReadDone(w)) << qPrintable(Trace()) << qPrintable(messages->Texts());
    chooser.stop();
    EXPECT_TRUE(listed) << "the choice lists the base's data file";
    EXPECT_EQ(DataFileName, QStringLiteral("kelvora.CE1"));
    EXPECT_EQ(RecentFiles.value(0), data + QStringLiteral("kelvora.CE1"));
    EXPECT_EQ(w->Link().AccessId, id);
    EXPECT_EQ(Image(0, 648), Memory(0, 648)) << "the read continued into the file's data set";
    EXPECT_EQ(IdentifierText(PanelData, IdentifierKind::RadioController), id);
}

} // namespace

TEST_F(RadioBaseSessionTest, WhileActiveTheStatusBarNamesTheBaseAndTheCaptionIsTheProgramsOwn)
{
    main->show();
    main->SetStatusPanelText(1, QStringLiteral("HalkV4")); // the family open before
    main->IdleTick();
    const QString own = main->windowTitle();
    TFormRbz* w = Open();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("Kelvora"));
    EXPECT_EQ(sub->windowTitle(), QString());
    main->IdleTick();
    EXPECT_EQ(main->windowTitle(), own) << "no child's caption after the program's";

    // Another child active: the window's caption again; back: none.
    QMdiSubWindow* other = main->MdiArea()->addSubWindow(new QWidget);
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    main->MdiArea()->setActiveSubWindow(other);
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Kontroler Systemu Bezprzewodowego"));
    main->SetStatusPanelText(1, QStringLiteral("DaxV4"));
    main->MdiArea()->setActiveSubWindow(sub);
    EXPECT_EQ(sub->windowTitle(), QString());
    EXPECT_EQ(main->StatusPanelText(1), QStringLiteral("Kelvora"));
    main->IdleTick();
    EXPECT_EQ(main->windowTitle(), own);
    other->close();
    // Closing names the window again (its placement is stored under that
    // name), and the program's caption stays its own.
    w->CloseWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->windowTitle(), own);
}
