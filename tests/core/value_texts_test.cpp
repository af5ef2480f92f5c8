/*
 * Checks the functions that turn stored panel values into the texts shown to the user, and those
 * that place a pick list over a grid cell. Several texts depend on global state as well as on the
 * value: PanelType selects the family, ZolVersion changes one output text, and the locations in
 * the parameter records decide the system event titles. A test therefore sets that state before it
 * calls. The pick list is tested first as pure arithmetic on rectangles and then with real
 * widgets.
 */
#include "core/value_texts.h"
#include "core/field_grids.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace zel;

namespace {

// The literals hold Polish letters in UTF-8, so they must not be converted as Latin-1.
QString U(const char* s) { return QString::fromUtf8(s); }

// Resets the globals on both sides of each test, because the tests write PanelType and ZolVersion
// and do not put them back.
class ValueTexts : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

// Shared by several tests. The values are plain ints and are narrowed to the parameter's type at
// the call; panelType has an effect only where the loop copies it into PanelType. withNumber asks
// for the value and a colon in front of the text.
struct TextCase {
    int panelType;
    int value;
    bool withNumber;
    const char* text;
};

} // namespace

TEST_F(ValueTexts, LineTypes)
{
    // The texts end at 5; each larger value tested, up to 255, gives the same error text, and the
    // number in front still shows the real value, as in "9: ".
    const TextCase cases[] = {
        {4, 0, false, "Brak czujki"}, {4, 1, false, "NC"},        {4, 2, false, "NO"},
        {4, 3, true, "3: EOL"},       {4, 4, false, "2EOL/NC"},   {4, 5, false, "2EOL/NO"},
        {4, 6, false, "Błędna wartość"}, {4, 9, true, "9: Błędna wartość"}, {4, 255, false, "Błędna wartość"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(LineTypeText(uint8_t(c.value), c.withNumber), U(c.text)) << c.value;
}

TEST_F(ValueTexts, ReactionTypesOfTheLargerFamilies)
{
    const TextCase cases[] = {
        {6, 0, false, "Wejścia/Wyjścia"},     {6, 1, false, "Opóźniona"},         {6, 2, false, "Opóźniona wewn."},
        {6, 3, false, "Natychmiastowa"},      {6, 4, false, "Cicha/Głośna"},      {6, 5, false, "Licznikowa L1"},
        {6, 6, false, "Licznikowa L2"},       {6, 7, true, "7: Licznikowa L3"},   {6, 8, false, "24h Głośna"},
        {6, 9, false, "24h pomocnicza"},      {6, 10, false, "24h Cicha"},        {6, 11, false, "24h pożarowa"},
        {6, 12, false, "Zał. czuwanie"},      {6, 13, false, "Zał. czuwanie ciche"}, {6, 14, false, "Wyłącz. czuwanie"},
        {6, 15, false, "Bez akcji alarmowej"}, {6, 16, false, "Zał/wył czuwanie"}, {6, 17, false, "Opóźniona z syg."},
        {6, 18, false, "Zał. czuw. z blokadą"}, {6, 19, false, "Obwodowa"},
        {6, 20, false, "Wejścia/Wyjścia finalna"}, {100, 20, false, "Wejścia/Wyjścia finalna"},
        {5, 20, false, "???"},  {1, 20, true, "20: ???"}, {6, 21, false, "???"}, {100, 200, false, "???"},
    };
    for (const TextCase& c : cases) {
        // Must come before the call, which reads the global to decide about value 20.
        PanelType = uint8_t(c.panelType);
        EXPECT_EQ(ReactionTypeText(uint8_t(c.value), c.withNumber), U(c.text)) << c.panelType << "/" << c.value;
    }
}

TEST_F(ValueTexts, ReactionTypesOfZol)
{
    // Zol numbers its reactions in its own way: 1 is "Opóźniona wewn." here but 2 in the larger
    // families. The blank at the end of "24H SABOTAŻ " is part of the text and is compared too.
    const TextCase cases[] = {
        {80, 0, false, "Wejścia/Wyjścia"}, {80, 1, false, "Opóźniona wewn."}, {80, 2, false, "Natychmiastowa"},
        {80, 3, false, "Licząca"},         {80, 4, false, "24H NAPAD"},        {80, 5, false, "24H POŻ."},
        {80, 6, false, "24H SABOTAŻ "},    {80, 7, false, "Zał/wył czuwanie"}, {80, 8, true, "8: Obwodowa"},
        {80, 9, false, "Wejścia/Wyjścia finalna"}, {80, 10, false, "Opóźniona"}, {80, 11, false, "???"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ReactionTypeTextZol(uint8_t(c.value), c.withNumber), U(c.text)) << c.value;
}

TEST_F(ValueTexts, TimerFunctions)
{
    // One value with the text expected from each of the two functions. They part at 6, 10 and 11:
    // only Halk has a sixth output and the guards C and D.
    struct Case { int value; bool withNumber; const char* halk; const char* dax; };
    const Case cases[] = {
        {0, false, "Niewykorz.", "Niewykorz."},   {1, false, "Wyjście 1", "Wyjście 1"},
        {5, true, "5: Wyjście 5", "5: Wyjście 5"}, {6, false, "Wyjście 6", "Niewykorz."},
        {7, false, "Obchód str.", "Obchód str."}, {8, false, "Dozór str. A", "Dozór str. A"},
        {9, false, "Dozór str. B", "Dozór str. B"}, {10, true, "A: Dozór str. C", "A: ???"},
        {11, false, "Dozór str. D", "???"},       {12, false, "???", "???"},
        {0x1B, true, "B: ???", "B: ???"},          // the low hexadecimal digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerFunctionText(uint8_t(c.value), c.withNumber), U(c.halk)) << c.value;
        EXPECT_EQ(TimerFunctionTextDax(uint8_t(c.value), c.withNumber), U(c.dax)) << c.value;
    }
}

TEST_F(ValueTexts, OutputFunctionsOfTheLargerFamilies)
{
    // The position in the array is the value, so the order matters: an entry put in the middle
    // would shift all those after it.
    const char* texts[] = {
        "Niewykorzystane", "Alarm włamaniowy", "Alarm poż/włam.", "Alarm POŻAROWY", "Alarm z klawiatury",
        "Alarm poż. klaw.", "Alarm napad. klaw.", "Alarm med. klaw.", "Alarm sab. klaw./exp.",
        "Alarm linii cicha/gł.", "Alarm \"PRZYMUS\"", "Gong", "Przełącznik MONO", "Przełącznik BI",
        "Wskaźnik czuwania", "Wskaźnik czuwania cichego", "Wskaźnik czasu na wyj.", "Wskaźnik czasu na wej.",
        "Wskaźnik telefonowania", "Ground Start", "Potwierdz. monitoringu", "Wskaźnik BLOKOWAŃ",
        "Wskaźnik GOTOWY", "Naruszenie wejścia", "Wskaźnik awarii linii tel.", "Awaria zas. AC",
        "Awaria akumulatora", "Zasilanie", "Zasilanie czujek poż.", "Zasilanie z resetem", "Timer",
        "Wskaźnik czuwania głośnego", "Wsk. czuw. wszystkiego", "Potwierdzenie zał/wył.",
        "Alarm w manipulatorze", "Zasilanie w czuwaniu", "Sygnalizacja: LED", "Sygnalizacja: przekaźnik",
        "Awaria wejścia", "Brak obchodu wartownika", "Wsk. trybu serwisowego", "Wskaźnik nienał. akum.",
    };
    // Value 38 depends on the panel type, so the loop needs a type for which it has its normal
    // text.
    PanelType = 4;
    for (int v = 0; v < 42; ++v) EXPECT_EQ(OutputFunctionText(uint8_t(v)), U(texts[v])) << v;
    // One past the last text, which is number 41.
    EXPECT_EQ(OutputFunctionText(42), U("???"));
    EXPECT_EQ(OutputFunctionText(3, true), U("3: Alarm POŻAROWY"));
    // Panel types 96 and 111 have no input failure output and show 38 as unused, while 15 and 112
    // keep the normal text. The number in front stays 38 even when the text says unused.
    const TextCase cases38[] = {{4, 38, false, "Awaria wejścia"}, {15, 38, false, "Awaria wejścia"},
                                {96, 38, false, "Niewykorzystane"}, {111, 38, true, "38: Niewykorzystane"},
                                {112, 38, false, "Awaria wejścia"}};
    for (const TextCase& c : cases38) {
        PanelType = uint8_t(c.panelType);
        EXPECT_EQ(OutputFunctionText(uint8_t(c.value), c.withNumber), U(c.text)) << c.panelType;
    }
}

TEST_F(ValueTexts, OutputTypesOfZol)
{
    // The null entry marks value 1, whose text depends on ZolVersion; the loop leaves it out and
    // the version table below covers it.
    const char* texts[] = {
        "Niewykorzystane", nullptr, "Alarm w manipulatorze", "Wskaźnik GOTOWY", "Wskaźnik czuwania",
        "Awaria (AC+aku.+tel.)", "Awaria zas. AC", "Awaria akumulatora", "Wskaźnik awarii linii tel.",
        "Ground Start", "Przełącznik linii tel.", "Przełącznik MONO", "Przełącznik BI", "Zasilanie z resetem",
        "Alarm \"PRZYMUS\"", "Potwierdz. monitoringu", "Wsk. czuwania z blok. we.",
    };
    PanelType = 80;
    for (int v = 0; v < 17; ++v)
        if (texts[v]) {
            EXPECT_EQ(OutputFunctionTextZol(uint8_t(v)), U(texts[v])) << v;
        }
    EXPECT_EQ(OutputFunctionTextZol(17), U("???"));
    // The text changes between versions 7 and 8, so both sides of that limit are listed.
    const std::pair<int, const char*> byVersion[] = {
        {0, "Alarm do skasowania"}, {7, "Alarm do skasowania"}, {8, "Alarm włamaniowy"}, {9, "Alarm włamaniowy"}};
    for (auto [version, text] : byVersion) {
        ZolVersion = uint8_t(version);
        EXPECT_EQ(OutputFunctionTextZol(1), U(text)) << version;
    }
    // ZolVersion is still 9 from the last pass of the loop, which is why the newer text is
    // expected here.
    EXPECT_EQ(OutputFunctionTextZol(1, true), U("1: Alarm włamaniowy"));
}

TEST_F(ValueTexts, MonitoringFormats)
{
    // Format 13 is "Telim" for types 6 and 15 but "Nie programować" for 5, 80 and 100. 141 is 128
    // + 13, the same format without the tone; 140, or 128 + 12, has no such form.
    const TextCase cases[] = {
        {4, 0, false, "Ademco slow (10 BPS)"}, {4, 1, false, "Sescoa, Franklin, DCI, Vertex (20 BPS)"},
        {4, 2, false, "Silent Knight fast"},   {4, 5, false, "Radionics 1400 with parity"},
        {4, 7, false, "Ademco Express"},       {4, 9, false, "Sescoa, Franklin, DCI, Vertex, extended"},
        {4, 12, false, "Radionics 2300, extended"}, {6, 13, false, "Telim"}, {15, 13, false, "Telim"},
        {5, 13, false, "Nie programować"},     {80, 13, false, "Nie programować"}, {100, 13, false, "Nie programować"},
        {4, 14, false, "Contact ID (wybrane kody)"}, {4, 15, false, "Contact ID (wszystkie kody)"},
        {4, 141, false, "Telim (bez tonu)"},   {4, 16, false, "???"}, {4, 140, false, "???"},
    };
    for (const TextCase& c : cases) {
        PanelType = uint8_t(c.panelType);
        EXPECT_EQ(MonitoringFormatText(uint16_t(c.value)), U(c.text)) << c.panelType << "/" << c.value;
    }
    EXPECT_EQ(MonitoringFormatText(13 + 256), U("???"));
}

TEST_F(ValueTexts, SystemEventRowTitles)
{
    // The records are shared state: keep them as they were.
    std::vector<ParamDef> saved;
    // Copies the records themselves, not the pointers, since the test changes locations directly.
    // The loop at the end writes them back by the same index.
    for (const ParamDef* p : AllParamRecords()) saved.push_back(*p);

    BuildDaxParamTable();
    BuildHalkParamTable();
    const TextCase halk[] = {
        {4, 304, false, "Awaria zasilania AC"},     {4, 305, false, "Powrót zasilania AC"},
        {6, 314, false, "Awaria drukarki"},         {6, 319, false, "Koniec downloadingu"},
        {4, 764, false, "Awaria zasilania manip."}, {4, 765, false, "Koniec awarii zas. manip."},
        {4, 320, false, "???"},                     {4, 43835, false, "???"}, // a Dax record is not compared for Halk
    };
    for (const TextCase& c : halk) {
        PanelType = uint8_t(c.panelType);
        EXPECT_EQ(SystemEventCodeText(uint16_t(c.value)), U(c.text)) << c.value;
    }
    // Moves the shared records to their Dax locations: the AC failure, at 304 for Halk, is now
    // found at 43808.
    BuildDaxParamTable();
    const TextCase dax[] = {
        {100, 43808, false, "Awaria zasilania AC"},       {100, 43822, false, "Awaria zasilania manip."},
        {100, 43823, false, "Koniec awarii zas. manip."}, {100, 43835, false, "Alarm 3 bł. hasła"},
        {100, 43830, false, "Program. zegara RTC"},       {100, 43831, false, "Alarm poż. klaw."},
        {100, 43856, false, "???"},
    };
    for (const TextCase& c : dax) {
        PanelType = uint8_t(c.panelType);
        EXPECT_EQ(SystemEventCodeText(uint16_t(c.value)), U(c.text)) << c.value;
    }
    // Two records on one location: the first of the list wins, and for Dax a
    // record of the second list replaces it.
    _ac_rest.a = 500;
    // Both records now lie at 500. _ac_rest comes earlier in the list, so its title is expected.
    _batt_trbl.a = 500;
    PanelType = 4;
    EXPECT_EQ(SystemEventCodeText(500), U("Powrót zasilania AC"));
    // _alrm_pan is in the second list, which is searched only for Dax, so its title takes the
    // place of the first match.
    _alrm_pan.a = 500;
    PanelType = 100;
    EXPECT_EQ(SystemEventCodeText(500), U("Alarm napad. klaw."));
    // Only the panel type changes; the three records still share location 500, yet the second list
    // no longer counts.
    PanelType = 4;
    EXPECT_EQ(SystemEventCodeText(500), U("Powrót zasilania AC"));

    for (size_t i = 0; i < saved.size(); ++i) *AllParamRecords()[i] = saved[i];
}

TEST_F(ValueTexts, TelimMessages)
{
    const std::pair<int, const char*> lines[] = {
        {0, "Feuer          S1 31"}, {3, "Störung        S4 34"}, {5, "Überfall       S6 36"},
        {8, "Rückruf           3C"}, {19, "Netzfeler         60"}, {21, "Bat.Unterspannung 69"},
        {23, "Amsline zuruck    50"}, {24, "???"}, {-1, "???"},
    };
    for (auto [i, line] : lines) EXPECT_EQ(TelimMessageText(i), U(line)) << i;
    // Every line: the text filled to 18 characters, then the character's code.
    const QString chars = U("12345678<AFKLNQRSTU`piyP");
    for (int i = 0; i < kTelimMessageCount; ++i) {
        const QString line = TelimMessageText(i);
        // Stops here on a wrong length, since the check of the last two characters would mean
        // nothing.
        ASSERT_EQ(line.size(), 20) << i;
        EXPECT_EQ(line.right(2), QString::number(chars[i].unicode(), 16).toUpper()) << i;
        EXPECT_EQ(TelimMessageIndex(chars[i]), i);
    }
    // The search heeds case: 'P' is message 23 and 'p' is 20, while 'a' finds nothing although 'A'
    // is message 9.
    EXPECT_EQ(TelimMessageIndex(u'P'), 23);
    EXPECT_EQ(TelimMessageIndex(u'B'), -1);
    EXPECT_EQ(TelimMessageIndex(u'a'), -1);
}

TEST_F(ValueTexts, PickListGeometry)
{
    // grid is the grid's offset inside the parent, and cell is relative to the grid. The list goes
    // to their sum plus 2: for the first case x = 10 + 5 + 2 = 17 and y = 20 + 7 + 2 = 29. Its
    // width is the cell's plus 30, 80 + 30 = 110, and its height 100 + 5 - 2 = 103.
    struct Case { QRect cell; QPoint grid; int height; QRect room; int itemHeight; QRect expected; };
    const QRect room(0, 0, 1000, 500);
    // In the third case the top would be 489, which leaves only 11 pixels. Two items need 2 * 16 =
    // 32, less 2 is 30, so the list moves up to 500 - 30 = 470. The fourth asks for 10 and gets
    // the same minimum of 30.
    const Case cases[] = {
        // Room enough: the height asked for plus 5, less 2.
        {QRect(10, 20, 80, 18), QPoint(5, 7), 100, room, 16, QRect(17, 29, 110, 103)},
        // Near the bottom: cut to the room below (500 - 429 = 71).
        {QRect(10, 420, 80, 18), QPoint(5, 7), 100, room, 16, QRect(17, 429, 110, 69)},
        // Never below two items, moved up to stay inside the room.
        {QRect(10, 480, 80, 18), QPoint(5, 7), 100, room, 16, QRect(17, 470, 110, 30)},
        {QRect(0, 0, 50, 18), QPoint(0, 0), 10, room, 16, QRect(2, 2, 80, 30)},
        // A cell near the room's right edge: moved left, its frame in view.
        {QRect(10, 20, 80, 18), QPoint(5, 7), 100, QRect(0, 0, 120, 500), 16, QRect(10, 29, 110, 103)},
        // A room inside a frame (a group box's): its edges keep clear of it.
        {QRect(10, 20, 80, 18), QPoint(5, 7), 100, QRect(3, 3, 114, 80), 16, QRect(7, 29, 110, 52)},
        // A room narrower than the list: the list takes the room's width.
        {QRect(10, 20, 80, 18), QPoint(5, 7), 100, QRect(0, 0, 90, 500), 16, QRect(0, 29, 90, 103)},
    };
    // In the framed room the right edge is 3 + 114 = 117, so x becomes 117 - 110 = 7; the bottom
    // is 3 + 80 = 83, so the height is 83 - 29 - 2 = 52.
    for (const Case& c : cases) {
        const QRect r = PickListGeometry(c.cell, c.grid, c.height, c.room, c.itemHeight);
        EXPECT_EQ(r, c.expected) << c.cell.top() << " in a room of " << c.room.width() << "x" << c.room.height();
        // Holds whatever numbers a case expects: no part of the list may stick out of the room,
        // where it would be cut off.
        EXPECT_TRUE(c.room.contains(r)) << c.cell.top();
    }
    // Lines wider than the cell and its 30 pixels: the list takes their width.
    struct Wide { int itemsWidth; int width; };
    // The larger of the two widths wins: 110 for the cell with its 30 pixels, or the width of the
    // lines, so 111 is the first value that widens the list. The room is 1000 wide and does not
    // limit it here.
    for (const Wide& w : {Wide{0, 110}, Wide{110, 110}, Wide{111, 111}, Wide{240, 240}})
        EXPECT_EQ(PickListGeometry(QRect(10, 20, 80, 18), QPoint(5, 7), 100, room, 16, w.itemsWidth).width(), w.width)
            << w.itemsWidth;
}

TEST_F(ValueTexts, ShowPickListOverAGridCell)
{
    // The parent is declared first and so destroyed last. The grid and the list, also on the
    // stack, leave it before it could delete them as its children.
    QWidget parent;
    parent.resize(400, 300);
    QTableWidget grid(5, 3, &parent);
    grid.move(10, 20);
    grid.resize(300, 200);
    // The list is a child of the parent, not of the grid, so its geometry is in the parent's
    // coordinates and the grid's position has to be added to the cell's.
    QListWidget list(&parent);
    list.addItems({U("NC"), U("NO"), U("EOL")});
    // Showing a parent also shows its children unless they were hidden explicitly. Without this
    // call the visibility check below would prove nothing.
    list.hide();
    parent.show();
    const QRect cell = GridCellRect(&grid, 1, 2);
    ASSERT_TRUE(cell.isValid());
    ShowPickList(&list, cell, &grid, 60, 2);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(list.geometry().top(), cell.top() + 20 + 2);
    EXPECT_EQ(list.geometry().left(), cell.left() + 10 + 2);
    EXPECT_EQ(list.geometry().width(), cell.width() + 30);
    // 60 + 5 - 2 = 63, the same sum as in the geometry test; the window leaves room enough.
    EXPECT_EQ(list.geometry().height(), 63);
}

TEST_F(ValueTexts, APickListOverANarrowCellShowsItsLongestLineWhole)
{
    QWidget parent;
    parent.resize(600, 200);
    QTableWidget grid(5, 3, &parent);
    grid.move(10, 20);
    grid.resize(300, 150);
    // A cell of about 40 pixels plus the usual 30 is too narrow for the texts below, so the width
    // has to come from the lines.
    grid.setColumnWidth(0, 40);
    QListWidget list(&parent);
    QStringList lines;
    // The lines from 10 on have a two-digit number, so the longest line is not the first one;
    // measuring only the first row would be too narrow.
    for (int i = 0; i < 20; ++i) lines << U("%1: Zał. czuw. z blokadą").arg(i);
    list.addItems(lines);
    list.hide();
    parent.show();
    const QRect cell = GridCellRect(&grid, 0, 1);
    // Asks for the height of all 20 lines, more than the window of 200 pixels can give, so that
    // the list is cut and needs its vertical scroll bar.
    ShowPickList(&list, cell, &grid, list.sizeHintForRow(0) * list.count(), 0);
    // Lets pending layout events run first, because the scroll bars and the viewport may get their
    // final state only then.
    QCoreApplication::processEvents();
    // Cut to the room below the cell, the list scrolls down, never sideways.
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    EXPECT_GT(list.width(), cell.width() + 30);
    const QFontMetrics fm(list.font());
    // The viewport leaves out the frame and the vertical scroll bar, so each line must fit in the
    // width that is really left for text.
    for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), list.viewport()->width()) << line.toStdString();
}
