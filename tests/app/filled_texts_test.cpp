// The module windows, the editors and the dialogs as a read leaves them,
// filled with the longest values their devices can hold, in Polish and in
// the English and Russian language modules, in the main window at
// 1280 x 800: every control inside what holds it and inside the room the
// main window gives it, none covering another, and every text whole in its
// room (a label's, a field's, a button's, a group's title, a grid's cells),
// on every page. The windows are filled by reads from the device simulators:
// the radio base with every slot but one used by devices of every type in
// their widest states and settings (its window connected and after the base
// is gone, a device heard for registration, the level chart), the GSM module
// with every number, prefix, password and PIN at all its digits, the
// receiver with every entry of its list used, a Dax panel whose factory
// identifier asks for new codes (the dialog, then the editor), a Dax panel
// and a Halk panel read into their editors, a Zol data set in its editor. Every size
// but the main window's is taken from the widgets and their fonts.
#include "layout_checks.h"
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "app/panel_commands.h"
#include "comm/new_codes_dialog.h"
#include "comm/radio_base_link.h"
#include "comm/serial_port.h"
#include "core/editor_services.h"
#include "core/field_codecs.h"
#include "core/globals.h"
#include "core/language_module.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "core/string_table.h"
#include "editors/common/string_grid.h"
#include "modules/gsm_module_window.h"
#include "modules/level_chart_window.h"
#include "modules/new_device_dialog.h"
#include "modules/radio_base_grids.h"
#include "modules/radio_base_window.h"
#include "modules/radio_receiver_window.h"
#include "modules/radio_device_table.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// The room the window has to show itself in: the main window's MDI area for
// a child of it, else the window.
QRect ViewOf(QWidget* window)
{
    QRect view = window->rect();
    for (QWidget* p = window->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(p)) {
            const QRect shown(window->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
            return view & shown;
        }
    return view;
}

// Every control of the window inside the room it has (a scroll area's in its
// content), none covering another, every text whole; each page of its page
// controls in turn.
int CheckWindow(QWidget* window, QWidget* holder, const QString& where)
{
    return ExpectPagesWhole(window, holder, where, ViewOf(window));
}

// Every grid of the window's pages, page by page: one whose columns are
// wider than its view scrolls sideways to them.
void ExpectGridsReachTheirColumns(QWidget* window)
{
    const auto check = [](QWidget* holder, const QString& where) {
        for (auto* grid : holder->findChildren<TStringGrid*>()) {
            if (!grid->isVisible()) continue;
            int columns = 0;
            for (int c = 0; c < grid->ColCount(); ++c) columns += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
            if (columns > grid->viewport()->width()) {
                EXPECT_TRUE(grid->horizontalScrollBar()->isVisible())
                    << qPrintable(where) << ": " << qPrintable(grid->objectName()) << " shows " << grid->viewport()->width()
                    << " of its " << columns << " px of columns and cannot scroll";
            }
        }
    };
    for (auto* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            check(tabs->widget(i), tabs->tabText(i));
        }
        tabs->setCurrentIndex(shown);
    }
}

// Of the values 0..255 of a slot's configuration byte, the one drawn widest.
uint8_t WidestConfig(ConfigKind kind, const QFontMetrics& fm)
{
    int widest = -1;
    uint8_t best = 0;
    for (int n = 0; n < 256; ++n) {
        const int w = std::max(fm.horizontalAdvance(ConfigDrawnText(kind, uint8_t(n))),
                               fm.horizontalAdvance(ConfigCellText(kind, uint8_t(n))));
        if (w > widest) {
            widest = w;
            best = uint8_t(n);
        }
    }
    return best;
}

// The device type of 1..7 and 10 whose name is the widest in the font.
int WidestType(const QFontMetrics& fm)
{
    int widest = -1, best = 1;
    for (int t : {1, 2, 3, 4, 5, 6, 7, 10})
        if (const int w = fm.horizontalAdvance(RadioDeviceTypeName(t)); w > widest) {
            widest = w;
            best = t;
        }
    return best;
}

// A modal dialog shown while the test waits: checked as shown, then closed.
class ShownDialogCheck : public QObject {
public:
    ShownDialogCheck(const QString& name, std::function<void(QDialog*)> check) : name_(name), check_(std::move(check))
    {
        qApp->installEventFilter(this);
    }
    ~ShownDialogCheck() override { qApp->removeEventFilter(this); }
    bool checked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == name_)
            if (auto* dialog = qobject_cast<QDialog*>(watched))
                QTimer::singleShot(0, dialog, [this, dialog] {
                    QCoreApplication::processEvents();
                    check_(dialog);
                    checked = true;
                    dialog->reject();
                });
        return QObject::eventFilter(watched, event);
    }

private:
    QString name_;
    std::function<void(QDialog*)> check_;
};

// The radio base's device statuses, slot by slot in turn: active with a
// tamper, a low battery and a missing report behind it; silent after a
// tamper and a low supply; and so on.
constexpr uint8_t statuses[] = {0xD2, 0x2C, 0x9A, 0x4E};

struct FilledTextsTest : LanguagesFixture, ::testing::WithParamInterface<const char*> {
    std::unique_ptr<QTranslator> qt;

    void SetUp() override
    {
        LanguagesFixture::SetUp();
        qt = StartWithLanguage(QString::fromLatin1(GetParam()));
        ApplyFormTextsWhenShown(true);
        main->resize(1280, 800);
        main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (FormLVLST && FormLVLST->isVisible()) FormLVLST->hide();
        if (FormNowaCz && FormNowaCz->isVisible()) FormNowaCz->hide();
        CloseServiceWindow(FormRbz);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LanguagesFixture::TearDown();
        qt.reset();
    }
    QString Sim(const QString& line, const QString& answer = QStringLiteral("OK "))
    {
        const QString a = sim->Command(line, answer);
        EXPECT_FALSE(a.isEmpty()) << qPrintable(line);
        return a;
    }
    static QString Trace() { return TraceLines().mid(std::max<qsizetype>(0, TraceLines().size() - 30)).join(u'\n'); }

    // The radio base simulator with every slot but the last used: devices of
    // every type, each in its widest settings, names of 16 wide letters,
    // every trouble and the widest level and link quality; the radio system
    // jammed and its synchronisation in trouble. The font decides which
    // settings are drawn widest.
    void FillRadioBase(const QFontMetrics& fm)
    {
        const int types[] = {1, 2, 3, 4, 5, 6, 7, 10};
        int slot = 1, serial = 0xF00001;
        while (true) {
            bool placed = false;
            for (int type : types) {
                const int n = SlotsOfType(type);
                if (slot + n - 1 > kRadioSlots - 1) continue;
                for (int k = 0; k < n; ++k, ++slot) {
                    const uint32_t v = k == 0 ? uint32_t(serial) : uint32_t(serial) & 0xFFFFF;
                    QByteArray record(8, '\0');
                    record[0] = char(v);
                    record[1] = char(v >> 8);
                    record[2] = char(v >> 16);
                    record[3] = char(47);   // output 48
                    record[4] = char(0xFF); // always active
                    Sim(QStringLiteral("set %1 %2").arg(RadioBaseMap::Devices + 8 * (slot - 1)).arg(Hex(record)));
                    Sim(QStringLiteral("set %1 %2").arg(RadioBaseMap::Types + slot - 1).arg(Hex(QByteArray(1, char(k == 0 ? type : 0)))));
                    ConfigKind kind = ConfigKind::None;
                    if (type == 1) kind = ConfigKind::Sensitivity;
                    if (type == 7) kind = ConfigKind::Mode;
                    if (type == 6) kind = ConfigKind::Sounder;
                    if (type == 10) kind = ConfigKind::Signaller;
                    if (type == 5) kind = ConfigKind::ExpanderInput;
                    Sim(QStringLiteral("set %1 %2").arg(RadioBaseMap::Config + slot - 1).arg(Hex(QByteArray(1, char(WidestConfig(kind, fm))))));
                    Sim(QStringLiteral("set %1 32").arg(RadioBaseMap::Filters + slot - 1)); // 50
                    QByteArray name(16, 'W');
                    if (k > 0) name = QByteArray(13, 'W') + QByteArray::number(slot).rightJustified(3, ' ');
                    Sim(QStringLiteral("set %1 %2").arg(RadioBaseMap::NameCopy + 16 * (slot - 1)).arg(Hex(name)));
                    Sim(QStringLiteral("status %1 %2").arg(slot).arg(statuses[slot % 4]));
                    Sim(QStringLiteral("level %1 255").arg(slot));
                    Sim(QStringLiteral("counter %1 0").arg(slot));
                }
                serial += 0x010101;
                placed = true;
            }
            if (!placed) break;
        }
        // The last slot free, for a new device.
        Sim(QStringLiteral("set %1 0000000000000000").arg(RadioBaseMap::Devices + 8 * (kRadioSlots - 1)));
        Sim(QStringLiteral("set %1 00").arg(RadioBaseMap::Types + kRadioSlots - 1));
        // The link test started long ago: every quality figure shows.
        BaseImage start{};
        SetLinkTestStart(start, QDateTime::currentDateTime().addDays(-100));
        Sim(QStringLiteral("set %1 %2").arg(RadioBaseMap::LinkTestStart).arg(Hex(QByteArray(reinterpret_cast<const char*>(start.data()) + RadioBaseMap::LinkTestStart, 8))));
        Sim(QStringLiteral("set %1 68FFFF").arg(RadioBaseMap::RadioStatus)); // jamming, sync running and in trouble
    }

    // The radio base window read from the filled simulator.
    TFormRbz* ReadRadioBase()
    {
        StartSimulator({QStringLiteral("--device"), QStringLiteral("radio-base")});
        FillRadioBase(QFontMetrics(QApplication::font()));
        UseDevice(RsPortSettings, 1, sim->SlavePath());
        EXPECT_TRUE(Radiobaza1Click());
        TFormRbz* w = RadioBaseWindow();
        if (!w) return nullptr;
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
        edit->setText(QString());
        QTest::keyClicks(edit, QStringLiteral("4b1e20260731a55c"));
        const bool read = WaitFor(
            [&] {
                return w->Link().Connected() && !w->Link().TransferRunning() && CommState == csIdle &&
                       TraceCount(QStringLiteral("Rd : B0?")) > 0;
            },
            60000);
        EXPECT_TRUE(read) << qPrintable(Trace());
        if (!read) return nullptr;
        // The live state shown: the base's statuses polled, the test's start,
        // the jamming and the synchronisation (every eleventh tick).
        EXPECT_TRUE(WaitFor([&] {
            auto* since = w->findChild<QLabel*>(QStringLiteral("StaticText1"));
            auto* jam = w->findChild<QLabel*>(QStringLiteral("StaticText2"));
            return since && !since->text().isEmpty() && jam && !jam->text().isEmpty() &&
                   PanelData[DeviceRecordOffset(2) + 5] == statuses[2];
        }, 20000)) << qPrintable(Trace());
        QCoreApplication::processEvents();
        return w;
    }
};

TEST_P(FilledTextsTest, TheRadioBaseWindowAndItsDialogsShowEveryTextWholeFilledByARead)
{
    TFormRbz* w = ReadRadioBase();
    ASSERT_NE(w, nullptr);
    auto* window = static_cast<QWidget*>(w);
    int checked = CheckWindow(window, window, QStringLiteral("radio base, connected"));
    auto* grid = window->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->Cells(1, kRadioSlots - 1).isEmpty()) << "every slot but the last used";
    // Where the table cannot show its texts whole side by side it scrolls
    // sideways to them.
    int columns = 0;
    for (int c = 0; c < grid->ColCount(); ++c) columns += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    if (columns > grid->viewport()->width()) EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());

    // A device heard for registration, of the type named widest.
    const int type = WidestType(QFontMetrics(FormNowaCz->findChild<QLineEdit*>(QStringLiteral("Edit2"))->font()));
    w->BitBtn5Click();
    ASSERT_TRUE(FormNowaCz->isVisible());
    Sim(QStringLiteral("offer 987654 %1").arg(type));
    QTest::keyClicks(FormNowaCz->findChild<QLineEdit*>(QStringLiteral("Edit3")), QStringLiteral("0987654"));
    ASSERT_TRUE(WaitFor([] {
        return FormNowaCz->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text() == RadioDeviceTypeName(FormNowaCz->ReceivedType) &&
               !FormNowaCz->findChild<QLineEdit*>(QStringLiteral("Edit3"))->isEnabled();
    }, 20000)) << qPrintable(Trace());
    QCoreApplication::processEvents();
    checked += CheckWindow(FormNowaCz, FormNowaCz, QStringLiteral("new radio device, heard"));
    FormNowaCz->BitBtn3Click();
    QCoreApplication::processEvents();

    // The level chart, as a double click on a level shows it.
    FormLVLST->show();
    FormLVLST->FormShow();
    QCoreApplication::processEvents();
    checked += CheckWindow(FormLVLST, FormLVLST, QStringLiteral("level chart"));
    FormLVLST->hide();

    // The base gone: "not connected", with what was read still shown.
    if (PortOpen(CommLink::Rs)) CloseLink(CommLink::Rs);
    sim.reset();
    ASSERT_TRUE(WaitFor([&] { return !w->Link().Connected(); }, 30000));
    messages->Clear();
    QCoreApplication::processEvents();
    checked += CheckWindow(window, window, QStringLiteral("radio base, not connected"));
    EXPECT_GT(checked, 400) << "texts checked";
}

// The new codes dialog that a Dax panel's factory identifier asks for after
// a read: the panel's and the computer's codes whole in their fields.
TEST_P(FilledTextsTest, TheNewCodesDialogShowsTheCodesWholeAfterADaxRead)
{
    ASSERT_TRUE(NewDataSet(100));
    // The panel holds the data set's codes (the computer's is its own).
    const QString imagePath = tmp.path() + QStringLiteral("/panel.bin");
    {
        QFile f(imagePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);
    }
    StartSimulator({QStringLiteral("--device"), QStringLiteral("dax"), QStringLiteral("--type"), QStringLiteral("100"),
                    QStringLiteral("--line"), QStringLiteral("57600,8N1"), QStringLiteral("--image"), imagePath});
    Sim(QStringLiteral("panel-id F8B3D0")); // a factory default
    UseDevice(RsPortSettings, 1, sim->SlavePath());
    ASSERT_TRUE(OpenLink(CommLink::Rs, true)) << messages->Texts().toStdString();
    CommState = csSessionIdle;
    LinkKind = 3;
    SessionConnected = true;
    LocalSession = true;
    int checked = 0;
    ShownDialogCheck check(QStringLiteral("FormNewPswd"), [&checked](QDialog* d) {
        EXPECT_FALSE(FormNewPswd->Edit2->text().isEmpty());
        EXPECT_FALSE(FormNewPswd->Edit3->text().isEmpty());
        checked += CheckWindow(d, d, QStringLiteral("new codes"));
        // The computer's code shown in clear as "?" is held down.
        FormNewPswd->Edit3->setEchoMode(QLineEdit::Normal);
        checked += CheckWindow(d, d, QStringLiteral("new codes, computer code in clear"));
        FormNewPswd->Edit3->setEchoMode(QLineEdit::Password);
    });
    main->ToolButtonRdClick();
    ASSERT_TRUE(WaitFor([&] { return check.checked; }, 60000)) << qPrintable(Trace()) << qPrintable(messages->Texts());
    EXPECT_GE(checked, 10);
    messages->Clear();
    // The editor's pages show what was read.
    Dane1Click();
    ASSERT_NE(FormDax, nullptr);
    QWidget* editor = FormDax->Widget();
    QCoreApplication::processEvents();
    EXPECT_GT(CheckWindow(editor, editor, QStringLiteral("Dax editor")), 100) << "texts checked";
    CloseServiceWindow(FormDax);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The GSM module window read from a module whose every telephone number,
// prefix, password and PIN holds all its digits: every page shows them whole.
TEST_P(FilledTextsTest, TheGsmModuleWindowShowsEveryTextWholeFilledByARead)
{
    StartSimulator({QStringLiteral("--device"), QStringLiteral("gsm")});
    const auto poke = [this](int from, int n) {
        QStringList bytes;
        for (int i = 0; i < n; ++i) bytes << QStringLiteral("88");
        Sim(QStringLiteral("poke %1 %2").arg(from).arg(bytes.join(u' ')));
    };
    poke(320, 304); // the numbers, the SMS centre and the lists
    poke(762, 52);  // the service password, the numbers and prefixes, the stations
    poke(854, 2);   // the PIN
    UseDevice(RsPortSettings, 1, sim->SlavePath());
    ASSERT_TRUE(ModuTrevo1Click());
    auto* window = dynamic_cast<QWidget*>(FormTrevo);
    ASSERT_NE(window, nullptr);
    messages->QueueAnswer(MsgResult::Yes); // read over the typed code: yes
    auto* code = window->findChild<QLineEdit*>(QStringLiteral("EditHdwnl"));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    code->selectAll();
    QTest::keyClick(code, Qt::Key_Delete);
    QTest::keyClicks(code, QStringLiteral("246810"));
    ASSERT_TRUE(WaitFor([] { return CommState == csIdle && PanelData == PanelDataCopy && PanelData[320] == 0x88; }, 60000))
        << qPrintable(Trace());
    QCoreApplication::processEvents();
    auto* centre = window->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->text(), QString(16, u'8')) << "the SMS centre's number with all its digits";
    EXPECT_GT(CheckWindow(window, window, QStringLiteral("GSM module")), 100) << "texts checked";
    FormTrevo->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages->Clear();
}

// The receiver window read from a four-channel receiver with every entry
// of its list used.
TEST_P(FilledTextsTest, TheReceiverWindowShowsEveryTextWholeFilledByARead)
{
    QFile::remove(TFormRadio::NameListPath());
    StartSimulator({QStringLiteral("--device"), QStringLiteral("receiver")});
    ASSERT_EQ(sim->Command(QStringLiteral("channels 4"), QStringLiteral("OK ")), QStringLiteral("OK channels"));
    ASSERT_EQ(sim->Command(QStringLiteral("fill 340"), QStringLiteral("OK ")), QStringLiteral("OK fill"));
    UseDevice(RsPortSettings, 1, sim->SlavePath());
    OpenLink(RsPortSettings, false);
    ASSERT_EQ(RsPortSettings.Open, 1);
    ObdiornikradiowyVenlQuor1Click();
    auto* radio = dynamic_cast<TFormRadio*>(FormRadio);
    ASSERT_NE(radio, nullptr);
    auto* read = radio->findChild<QPushButton*>(QStringLiteral("BitBtnOdczyt"));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->isEnabled());
    read->click();
    ASSERT_TRUE(WaitFor([&] { return CommState == csIdle && !messages->Messages().empty(); }, 90000)) << qPrintable(Trace());
    // After entry 340 no entry is left to read.
    if (!*GetParam()) EXPECT_EQ(messages->Messages().back().text, QStringLiteral("Odczytano dane")) << qPrintable(messages->Texts());
    messages->Clear();
    QCoreApplication::processEvents();
    EXPECT_GT(CheckWindow(radio, radio, QStringLiteral("radio receiver")), 100) << "texts checked";
    FormRadio->CloseWindow();
    WaitFor([] { return FormRadio == nullptr; }, 2000);
    QFile::remove(TFormRadio::NameListPath());
}

// The panel editors read from panels whose every byte past the header
// holds a value of its own (the codes where the panels check them), or one
// value the program shows as its longest text (0x8B, a value out of every
// list: "139: ..." with its message): every page shows what was read whole,
// and a grid too wide for its page scrolls sideways to its last column.
TEST_P(FilledTextsTest, ThePanelEditorsShowEveryTextWholeFilledByARead)
{
    const struct {
        const char* device;
        int type, dataBytes;
        int fill; // every byte's value (-1: a value of its own)
    } panels[] = {{"dax", 100, 512, -1}, {"halk-rs", 6, 1024, -1}, {"halk-rs", 6, 1024, 0x8B}};
    for (const auto& p : panels) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(p.device)).arg(p.type).arg(p.fill).toStdString());
        ASSERT_TRUE(NewDataSet(p.type));
        const bool halk = p.type < 16;
        QByteArray image(reinterpret_cast<const char*>(PanelData.data()), kPanelDataSize);
        const int panelId = ParamLocation(has_cent), computerId = ParamLocation(has_komp);
        for (int i = 16; i < p.dataBytes; ++i)
            if (halk || i < panelId || i >= computerId + 3) image[i] = char(p.fill >= 0 ? p.fill : (i * 7 + 3) & 0xFF);
        if (halk) {
            StartSimulator({QStringLiteral("--device"), QString::fromLatin1(p.device), QStringLiteral("--version"),
                            QStringLiteral("06")});
            for (int at = 16; at < p.dataBytes; at += 64) {
                QStringList bytes;
                for (int i = at; i < std::min(at + 64, p.dataBytes); ++i) bytes << QStringLiteral("%1").arg(uint8_t(image[i]), 2, 16, QLatin1Char('0'));
                Sim(QStringLiteral("poke %1 %2").arg(at).arg(bytes.join(u' ')));
            }
            UseDevice(RsPortSettings, 1, sim->SlavePath());
            RsPortSettings.Parity = 2;
            RS2321Click();
            ASSERT_EQ(RsPortSettings.Open, 1);
        } else {
            image[panelId] = '\x5C';
            image[panelId + 1] = '\x71';
            image[panelId + 2] = '\x0E';
            const QString imagePath = tmp.path() + QStringLiteral("/panel.bin");
            {
                QFile f(imagePath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(image);
            }
            StartSimulator({QStringLiteral("--device"), QString::fromLatin1(p.device), QStringLiteral("--type"),
                            QString::number(p.type), QStringLiteral("--line"), QStringLiteral("57600,8N1"),
                            QStringLiteral("--image"), imagePath});
            UseDevice(RsPortSettings, 1, sim->SlavePath());
            ASSERT_TRUE(OpenLink(CommLink::Rs, true)) << messages->Texts().toStdString();
            CommState = csSessionIdle;
            LinkKind = 3;
            SessionConnected = true;
            LocalSession = true;
        }
        messages->Clear();
        ModalCloser modals;
        main->ToolButtonRdClick();
        const CommStates idle = halk ? csIdle : csSessionIdle;
        ASSERT_TRUE(WaitFor([&] { return CommState == idle && !messages->Messages().empty(); }, 60000))
            << qPrintable(Trace());
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(PanelData.data()) + 16, p.dataBytes - 16), image.mid(16, p.dataBytes - 16))
            << "read";
        messages->Clear();
        Dane1Click();
        ServiceWindow* form = halk ? static_cast<ServiceWindow*>(FormDn) : static_cast<ServiceWindow*>(FormDax);
        ASSERT_NE(form, nullptr);
        QWidget* editor = form->Widget();
        QCoreApplication::processEvents();
        EXPECT_GT(CheckWindow(editor, editor, QStringLiteral("editor %1").arg(p.type)), 100) << "texts checked";
        ExpectGridsReachTheirColumns(editor);
        CloseServiceWindow(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages->Clear();
        if (PortOpen(CommLink::Rs)) CloseLink(CommLink::Rs);
        SessionConnected = false;
        CommState = csIdle;
        sim.reset();
    }
}

// The Zol editor on a data set whose every byte holds the value shown as
// its longest text, or a value of its own.
TEST_P(FilledTextsTest, TheZolEditorShowsEveryTextWholeFilledWithItsLongestValues)
{
    for (int fill : {0x8B, -1}) {
        SCOPED_TRACE(fill);
        ASSERT_TRUE(NewDataSet(80));
        for (size_t i = 16; i < PanelData.size(); ++i) PanelData[i] = uint8_t(fill >= 0 ? fill : (i * 7 + 3) & 0xFF);
        Dane1Click();
        ServiceWindow* form = FormZol;
        ASSERT_NE(form, nullptr);
        QWidget* editor = form->Widget();
        QCoreApplication::processEvents();
        EXPECT_GT(CheckWindow(editor, editor, QStringLiteral("Zol editor")), 100) << "texts checked";
        ExpectGridsReachTheirColumns(editor);
        CloseServiceWindow(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FilledTextsTest, ::testing::Values("", "zelmont.en", "zelmont.ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const QString name = QString::fromLatin1(info.param);
                             return name.isEmpty() ? std::string("Polish") : name.mid(8).toStdString();
                         });

} // namespace
