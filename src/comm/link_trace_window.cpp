/*
 * Shows the link's trace in two memos and offers test tools on an 8x8 table of units. Trace lines
 * reach the memos through a listener that the constructor sets and the destructor removes. The
 * table's cell texts are the only state of the window-size test: "X" is a unit still to be
 * covered, and an added "!" means that a step has passed over it. The free functions do the file
 * work without needing the window: hex lists, definition files, dumps of PanelData and the import
 * of a raw event ring. The buttons mostly just call them.
 */
#include "comm/link_trace_window.h"

#include "comm/link_control.h"
#include "comm/engines.h"
#include "comm/module_link.h"
#include "core/config.h"
#include "core/edition.h"
#include "core/editor_services.h"
#include "core/definition_files.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/param_dictionary.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/text_room.h"
#include "core/window_tools.h"
#include "events/event_files.h"
#include "events/event_list_window.h"
#include "platform/file_dialogs.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QWindow>
#include <QVBoxLayout>

namespace zel {

// The destructor sets this back to null when it still points to the window being destroyed, so a
// user of it has to test for null.
TFormTesty* FormTesty = nullptr;

// ---------------------------------------------------------------- tools

bool ConvertBinaryToHexList(const QString& binaryFile, const QString& textFile)
{
    // Writes all bytes as one line of "$" plus hex text, each followed by a comma, the last one
    // too. An empty input gives a file with just a line end.
    QFile in(binaryFile);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    QString line;
    // The cast matters where char is signed: byte 0xF0 would otherwise reach HexText as a negative
    // number.
    for (char b : bytes) line += u'$' + HexText(uint8_t(b)) + u',';
    return WritePrivateFile(textFile, line.toLatin1() + "\r\n");
}

// Works line by line: the line end is stripped before scrambling, so it never becomes part of the
// scrambled text, and CR LF is put after the result. Everything is gathered in memory first, so a
// listing that can't be read to its end writes no file.
bool ConvertListingToDefinition(const QString& listingFile)
{
    QFile in(listingFile);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Beside the listing, with the extension ".dfc".
    const QFileInfo info(listingFile);
    QByteArray out;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        out += ScrambleDefinitionLine(line) + "\r\n";
    }
    // The loop can also end because a read failed; without this test a cut listing would be
    // written as if it were whole.
    if (in.error() != QFileDevice::NoError) return false;
    return WritePrivateFile(info.dir().filePath(FileNameNoExt(listingFile) + QStringLiteral(".dfc")), out);
}

// Writes the image twice: raw, then as text of 64 rows with 16 bytes each, which covers the first
// 1024 bytes of PanelData. Row 2, column 3 is byte 2 * 16 + 3 = 35. When the raw file fails, the
// text file is not attempted.
bool SavePanelDataBinary(const QString& binaryFile, const QString& textFile)
{
    // The image holds the panel's codes: both files are private.
    const QByteArray image(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);
    if (!WritePrivateFile(binaryFile, image)) return false;
    QByteArray text;
    for (int row = 0; row < 64; ++row) {
        QString line;
        for (int i = 0; i < 16; ++i) line += u'$' + HexText(PanelData[size_t(row * 16 + i)]) + u',';
        text += line.toLatin1() + "\r\n";
    }
    return WritePrivateFile(textFile, text);
}

// Turns a bare dump of event records into the ring layout that UnrollEventRing takes, then merges
// the unrolled events into the current event file. The dump must have exactly the size of all
// records; a shorter or longer one is refused before anything changes.
bool ImportEventRing(const QByteArray& rawRing)
{
    if (rawRing.size() != kEventSlots * kEventRecordSize) return false;
    EventRing raw{};
    std::copy(rawRing.begin(), rawRing.end(), raw.begin());
    // A dump holds no addresses: word i is the panel address i of byte i.
    for (int i = 0; i < kEventSlots * kEventRecordSize; ++i) {
        // Each word is stored low byte first: i = 300 is 0x012C, so 0x2C goes to the first byte
        // and 0x01 to the next.
        raw[size_t(kEventWordsOffset + 2 * i)] = uint8_t(i & 0xFF);
        raw[size_t(kEventWordsOffset + 2 * i + 1)] = uint8_t(i >> 8);
    }
    // A ring without a newest record leaves EventBuffer as it was: nothing
    // of an earlier read is merged in its place.
    if (!UnrollEventRing(raw, EventBuffer)) return false;
    // The file is loaded again whether or not the merge was stored; the result returned tells only
    // about the merge.
    const bool stored = MergeEventsIntoFile(EventFileName, EventBuffer);
    LoadEventFile(EventFileName);
    return stored;
}

// Finds the first cell that is exactly "X" and describes it and the seven cells after it as a bit
// mask, bit 0 being the start. With X in cells 5 and 7 only, start is 5 and the mask is 1 + 4 = 5.
// Without a plain "X" both the result and start are -1.
int WindowTestMask(const QStringList& cells, int* start)
{
    int s = -1;
    for (int i = 0; i < cells.size() && i < 64; ++i)
        if (cells[i] == QLatin1String("X")) {
            s = i;
            break;
        }
    if (start) *start = s;
    if (s < 0) return -1;
    int mask = 1;
    // The test here is "not blank", unlike the search above, which wants a plain "X". Near the end
    // of the list the missing cells count as blank: from start 62 of 64 only bit 1 can still be
    // set.
    for (int j = 1; j <= 7; ++j)
        if (s + j < cells.size() && cells[s + j] != QLatin1String(" ")) mask |= 1 << j;
    return mask;
}

// ---------------------------------------------------------------- window

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new TTextButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// Builds the four tab pages, connects the tools, then joins the trace. The object names are set by
// hand throughout, since Qt gives widgets none of its own.
TFormTesty::TFormTesty(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTesty"));
    setWindowTitle(QStringLiteral("FormTesty"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(696, 600);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);

    // Trace page.
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    Memo1 = new TLogMemo(tab1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets eventFilter see the memo's keys before the memo handles them.
    Memo1->installEventFilter(this);
    auto* panel2 = new QWidget(tab1);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(panel2);
    auto* bitBtn5 = Button(panel2, "BitBtn5", QStringLiteral("Kasuj zdarzenia w Zol"));
    StaticText1 = new QLabel(panel2);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText2 = new QLabel(panel2);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText3 = new QLabel(panel2);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText4 = new QLabel(QStringLiteral("DfId"), panel2);
    StaticText4->setObjectName(QStringLiteral("StaticText4"));
    for (QWidget* w : {static_cast<QWidget*>(bitBtn5), static_cast<QWidget*>(StaticText1), static_cast<QWidget*>(StaticText2),
                       static_cast<QWidget*>(StaticText3), static_cast<QWidget*>(StaticText4)})
        p2->addWidget(w);
    auto* l1 = new QVBoxLayout(tab1);
    l1->addWidget(Memo1);
    l1->addWidget(panel2);
    PageControl1->addTab(tab1, QStringLiteral("TabSheet1"));

    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TabSheet2"));
    MM = new QPlainTextEdit(QStringLiteral("MM"), tab2);
    MM->setObjectName(QStringLiteral("MM"));
    (new QVBoxLayout(tab2))->addWidget(MM);
    PageControl1->addTab(tab2, QStringLiteral("TabSheet2"));

    auto* tab3 = new QWidget;
    tab3->setObjectName(QStringLiteral("TabSheet3"));
    M2 = new TLogMemo(tab3);
    M2->setObjectName(QStringLiteral("M2"));
    M2->setFont(QFont(QStringLiteral("Courier New")));
    M2->setLineWrapMode(QPlainTextEdit::NoWrap);
    M2->installEventFilter(this);
    (new QVBoxLayout(tab3))->addWidget(M2);
    PageControl1->addTab(tab3, QStringLiteral("TabSheet3"));

    // Tools page.
    auto* tab4 = new QWidget;
    tab4->setObjectName(QStringLiteral("TabSheet4"));
    SG1 = new QTableWidget(8, 8, tab4);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    SG1->horizontalHeader()->setDefaultSectionSize(14);
    SG1->verticalHeader()->setDefaultSectionSize(14);
    SG1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Every cell needs an item from the start: QTableWidget returns null for a cell never set, and
    // the methods below use item(r, c) without a test.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) SG1->setItem(r, c, new QTableWidgetItem(QStringLiteral(" ")));
    ST1 = new QLabel(tab4);
    ST1->setObjectName(QStringLiteral("ST1"));
    auto* tools = new QVBoxLayout(tab4);
    tools->addWidget(SG1);
    tools->addWidget(ST1);
    // The tools in two rows: in one they made the window wider than its
    // designed width.
    auto* row = new QGridLayout;
    auto* bitBtn1 = Button(tab4, "BitBtn1", QStringLiteral("New random"));
    auto* bitBtn2 = Button(tab4, "BitBtn2", QStringLiteral("Next"));
    auto* bitBtn3 = Button(tab4, "BitBtn3", QStringLiteral("Test clear "));
    auto* bitBtn4 = Button(tab4, "BitBtn4", QStringLiteral("Show WRtbl"));
    auto* button5 = Button(tab4, "Button5", QStringLiteral("Get bpp"));
    auto* bitBtn6 = Button(tab4, "BitBtn6", QStringLiteral("SaveBin"));
    auto* button7 = Button(tab4, "Button7", QStringLiteral("Button7"));
    auto* bitBtn7 = Button(tab4, "BitBtn7", QStringLiteral("read dax bin"));
    auto* button8 = Button(tab4, "Button8", QStringLiteral("read ev"));
    int at = 0;
    for (QPushButton* b : {bitBtn1, bitBtn2, bitBtn3, bitBtn4, button5, bitBtn6, button7, bitBtn7, button8}) {
        // Five buttons to a row: the ninth, with at = 8, lands in row 1, column 3.
        row->addWidget(b, at / 5, at % 5);
        ++at;
    }
    tools->addLayout(row);
    auto* panel1 = new QWidget(tab4);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(panel1);
    Edit1 = new QLineEdit(panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* button2 = Button(panel1, "Button2", QStringLiteral("Read Zol lst"));
    auto* button1 = Button(panel1, "Button1", QStringLiteral("Read Dax lst"));
    auto* button3 = Button(panel1, "Button3", QStringLiteral("Read Zol kl"));
    auto* button4 = Button(panel1, "Button4", QStringLiteral("dfd->dfc"));
    p1->addWidget(Edit1);
    for (QPushButton* b : {button2, button1, button3, button4}) p1->addWidget(b);
    tools->addWidget(panel1);
    PageControl1->addTab(tab4, QStringLiteral("TabSheet4"));
    PageControl1->setCurrentWidget(tab4);

    connect(bitBtn1, &QPushButton::clicked, this, &TFormTesty::NewRandom);
    connect(bitBtn2, &QPushButton::clicked, this, &TFormTesty::StepTest);
    connect(bitBtn3, &QPushButton::clicked, this, &TFormTesty::TestClear);
    connect(bitBtn4, &QPushButton::clicked, this, &TFormTesty::ShowWriteTable);
    connect(bitBtn5, &QPushButton::clicked, this, &TFormTesty::ClearZolEvents);
    connect(button5, &QPushButton::clicked, this, [this] {
        // windowHandle() is null until the dialog has a native window, and there may be no screen
        // at all; the depth is then shown as 0.
        const QScreen* s = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
        Edit1->setText(QString::number(s ? s->depth() : 0));
    });
    connect(bitBtn6, &QPushButton::clicked, this, [] {
        SavePanelDataBinary(QStringLiteral("Data.BIN"), QStringLiteral("BinData.BIN"));
    });
    connect(button7, &QPushButton::clicked, this, [] { PanelDataCopy = PanelData; });
    connect(bitBtn7, &QPushButton::clicked, this, &TFormTesty::ReadDaxBin);
    connect(button8, &QPushButton::clicked, this, &TFormTesty::ReadEvents);
    connect(button2, &QPushButton::clicked, this, [this] {
        if (GenerateParamSource(QStringLiteral("zol.lst"))) Edit1->setText(QStringLiteral("Zolv0 ok!"));
    });
    connect(button1, &QPushButton::clicked, this, [this] {
        if (GenerateParamSource(QStringLiteral("dax62.dfd"))) Edit1->setText(QStringLiteral("Daxv2 ok!"));
    });
    connect(button3, &QPushButton::clicked, this, [] {
        ConvertBinaryToHexList(QStringLiteral("klZol.bin"), QStringLiteral("klZol.txt"));
    });
    connect(button4, &QPushButton::clicked, this, [this] {
        if (ConvertListingToDefinition(Edit1->text())) Edit1->setText(QStringLiteral("OK"));
    });

    // The memos show the trace sink: what was written so far, then each line.
    for (const QString& l : TraceLines(TraceMemo::Memo1)) Memo1->AddLine(l);
    for (const QString& l : TraceLines(TraceMemo::M2)) M2->AddLine(l);
    // Both callbacks hold a bare pointer to this window, so they must not outlive it; the
    // destructor takes them out. The listener is set after the stored lines are copied, which
    // keeps old lines ahead of new ones.
    SetTraceListener([this](TraceMemo m, const QString& line) { (m == TraceMemo::Memo1 ? Memo1 : M2)->AddLine(line); },
                     [this](TraceMemo m) { (m == TraceMemo::Memo1 ? Memo1 : M2)->Clear(); });

    KeepPlacement(*this, RegistryKey + QStringLiteral("\\pos"));
}

TFormTesty::~TFormTesty()
{
    // Must use the same key as KeepPlacement in the constructor, or the saved position would not
    // be found again.
    SavePlacement(*this, RegistryKey + QStringLiteral("\\pos"));
    // Has to happen before the memos go: a trace line arriving later would otherwise call into a
    // destroyed window.
    SetTraceListener({});
    if (FormTesty == this) FormTesty = nullptr;
}

void TFormTesty::SetLinkStateText(const QString& text) { StaticText1->setText(text); }
void TFormTesty::SetTimerStatusText(const QString& text) { StaticText2->setText(text); }
void TFormTesty::ClearTimerStatus() { StaticText2->clear(); }

void TFormTesty::showEvent(QShowEvent* e)
{
    // Set at each showing, not once in the constructor, so the label follows a code changed in the
    // meantime.
    StaticText4->setText(QStringLiteral("Default PC's ID: ") + DefaultComputerCode);
    QDialog::showEvent(e);
}

// Handles the hidden keys of the two memos. Returning true keeps the key from the memo itself;
// everything else goes on to QDialog.
bool TFormTesty::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (watched == Memo1 && k->key() == Qt::Key_Delete) {
            // Goes through the trace sink instead of clearing the memo alone, because a window
            // built later is filled from the sink's lines.
            ClearTrace(TraceMemo::Memo1);
            return true;
        }
        // Compares the typed text, not the key code, so it works wherever the keyboard layout puts
        // the character. The key is swallowed even when there is no module link to list.
        if (watched == Memo1 && k->text() == QLatin1String("~")) {
            if (ModuleLink* modules = TheModuleLink()) {
                for (const auto& r : modules->RemoteNameList())
                    TraceLine(r.number + QStringLiteral("  :  ") + (r.hasName ? r.name : QStringLiteral("?????????")));
            }
            return true;
        }
        if (watched == M2 && k->text() == QLatin1String("`")) {
            DumpParamDictionary();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Flattens the table row by row, so that cell (r, c) has index 8 * r + c. StepTest relies on this
// order when it turns an index back into i / 8 and i % 8.
QStringList TFormTesty::Cells() const
{
    QStringList cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) cells << SG1->item(r, c)->text();
    return cells;
}

void TFormTesty::NewRandom()
{
    for (int r = 0; r < 8; ++r) {
        // The value is 0 to 254, and bit c decides column c: 5 puts X in columns 0 and 2. Marks
        // left by earlier steps are overwritten.
        const int v = int(QRandomGenerator::global()->bounded(255));
        for (int c = 0; c < 8; ++c) SG1->item(r, c)->setText((v >> c) & 1 ? QStringLiteral("X") : QStringLiteral(" "));
    }
}

// Performs one step of the window-size test: takes the first unit not yet covered, lets
// ChooseWindowSize pick a size from the mask, and marks that window. A marked "X!" is no longer a
// plain "X", so the next call starts behind this window; once none is left it does nothing.
void TFormTesty::StepTest()
{
    int start = -1;
    const int mask = WindowTestMask(Cells(), &start);
    if (mask < 0) return;
    QString worths;
    const int wb = ChooseWindowSize(uint8_t(mask), &worths);
    if (!worths.isEmpty()) ST1->setText(worths);
    // wb is an exponent: with start 5 and wb 2 the window is cells 5 to 8, running over from row 0
    // into row 1. The bound of 64 stops a window that would pass the table's end.
    for (int i = start; i < start + (1 << wb) && i < 64; ++i) {
        auto* item = SG1->item(i / 8, i % 8);
        item->setText(item->text() + u'!');
    }
}

// Blanks everything but a plain "X", so units already stepped over ("X!") disappear too and only
// the ones still to be covered remain.
void TFormTesty::TestClear()
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (SG1->item(r, c)->text() != QLatin1String("X")) SG1->item(r, c)->setText(QStringLiteral(" "));
}

void TFormTesty::ShowWriteTable()
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Only units 0 to 47 exist for this table; the row test comes first so that
            // UnitChanged is not asked about 48 to 63, whose two rows stay blank.
            const bool marked = r < 6 && UnitChanged(8 * r + c);
            SG1->item(r, c)->setText(marked ? QStringLiteral("X") : QStringLiteral(" "));
        }
}

// Sends only within a session, CommState 9 to 13, and only for PanelType 80; otherwise nothing but
// the restarted time-out results.
void TFormTesty::ClearZolEvents()
{
    RestartLinkTimeout();
    if (CommState < 9 || CommState > 13 || PanelType != 80) return;
    SessionClearMemo();
    // Set before the request goes out, because replies are dispatched by CommState and must find
    // the write state.
    CommState = csSessionWrite;
    SessionLog(LoadStr(kLogClearingEventsText));
    SendZolWriteRequest(32);
}

void TFormTesty::ReadDaxBin()
{
    const QString path = AskFileName({}, nullptr, this);
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    // Reads at most kPanelDataSize bytes, so a longer file cannot overrun the arrays. Both arrays
    // get the same bytes.
    const QByteArray b = f.read(kPanelDataSize);
    std::copy(b.begin(), b.end(), PanelData.begin());
    std::copy(b.begin(), b.end(), PanelDataCopy.begin());
}

void TFormTesty::ReadEvents()
{
    // The list is the main window's, as the trace window is.
    TFormEV* list = EventListWindow(parentWidget());
    list->show();
    const QString path = AskFileName({}, nullptr, this);
    if (path.isEmpty()) return;
    QFile f(path);
    // The event bytes are the file's second 1024, offsets 1024 to 2047. A file of 1200 bytes
    // yields just 176 and is ignored.
    if (!f.open(QIODevice::ReadOnly) || !f.seek(1024)) return;
    const QByteArray bytes = f.read(1024);
    if (bytes.size() != 1024) return;
    ImportEventRing(bytes);
    list->SGEVTopLeftChanged();
}

} // namespace zel
