// Texts shown whole in the program started with each language (Polish, the
// English and the Russian module): the keypads' LED labels, detail labels,
// output texts, buttons and title, the leave-on-line dialog's buttons, and
// the radio base window's identifier field, test button and device table
// headings. Every size comes from the widgets: each text is measured in the
// widget's own font against the room its widget gives it, so the checks hold
// with any fonts installed and at any screen size.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "comm/halk_rs_online.h"
#include "comm/keypad_logic.h"
#include "comm/leave_online_dialog.h"
#include "comm/session_window.h"
#include "comm/zol_keypad.h"
#include "core/editor_services.h"
#include "core/language_module.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "editors/common/string_grid.h"
#include "modules/radio_base_grids.h"
#include "modules/radio_base_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QTranslator>

namespace zel::test {
namespace {

// The program as its start-up makes it with the language module selected
// by its name (none: the program's own Polish), found in the program
// folder's "lang".
struct WholeTextsTest : ProgramFixture, ::testing::WithParamInterface<const char*> {
    std::unique_ptr<QTranslator> qt;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        InstallShippedLanguageModules();
        qt = StartWithLanguage(QString::fromLatin1(GetParam()));
        ApplyFormTextsWhenShown(true);
        main->show();
    }
    void TearDown() override
    {
        CloseServiceWindow(FormRbz);
        LcdData[0].fill(0);
        DataFileName.clear();
        ZolKeypad.Caption.clear();
        PutTheProgramsOwnLanguageBack();
        ProgramFixture::TearDown();
        qt.reset();
    }
    static std::vector<TKeypadWindow*> Keypads()
    {
        return {FormKeypad, FormKeypadDax, FormKeypadZol};
    }
};

int TextWidth(const QWidget* w, const QString& text) { return w->fontMetrics().horizontalAdvance(text); }

// A push button's room for its label: inside its frame and the whitespace
// its style keeps between the frame and the label.
int ButtonLabelRoom(const QPushButton* b)
{
    const QStyle* s = b->style();
    int side = s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    if (b->autoDefault() || b->isDefault()) side += s->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, b);
    return b->width() - 2 * side;
}
void ExpectWholeButtonText(const QPushButton* b)
{
    const int text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
    EXPECT_LE(text, ButtonLabelRoom(b)) << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" in "
                                        << b->width() << " px";
}

// The labels of the LED panel: each shows its whole text inside the panel,
// none overlaps another, and each stands under an LED centred above it.
TEST_P(WholeTextsTest, TheKeypadsLedLabelsStandWholeUnderTheirLeds)
{
    for (TKeypadWindow* keypad : Keypads()) {
        SCOPED_TRACE(keypad->objectName().toStdString());
        const QFrame* panel = keypad->LedPanel;
        const QRect inside = panel->rect();
        const auto labels = panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        const auto leds = panel->findChildren<TZShape*>(Qt::FindDirectChildrenOnly);
        ASSERT_GE(labels.size(), 3);
        for (const QLabel* l : labels) {
            SCOPED_TRACE(l->objectName().toStdString() + " \"" + l->text().toStdString() + "\"");
            EXPECT_LE(TextWidth(l, l->text()), l->width());
            EXPECT_TRUE(inside.contains(l->geometry())) << "inside the LED panel";
            for (const QLabel* other : labels)
                if (other != l) EXPECT_FALSE(l->geometry().intersects(other->geometry())) << other->objectName().toStdString();
            bool under = false;
            for (const TZShape* led : leds) {
                const int centre = led->geometry().center().x();
                under |= led->geometry().bottom() < l->y() && centre >= l->x() && centre <= l->geometry().right();
            }
            EXPECT_TRUE(under) << "an LED above the label";
        }
    }
}

// Widened, the keypads show their detail panels whole; every label there
// shows its whole text and leaves the indicators beside it uncovered.
TEST_P(WholeTextsTest, TheKeypadsDetailLabelsShowWholeBesideTheIndicators)
{
    for (TKeypadWindow* keypad : Keypads()) {
        SCOPED_TRACE(keypad->objectName().toStdString());
        // "Szczegóły" toggles the view (the Zol keypad opens at the size it
        // was closed with).
        const auto narrow = [keypad] { return keypad->width() < keypad->PanelWe->geometry().right(); };
        for (int click = 0; click < 2 && narrow(); ++click) {
            if (auto* halk = dynamic_cast<TFormKeypad*>(keypad)) halk->Button2Click();
            if (auto* dax = dynamic_cast<TFormKeypadDax*>(keypad)) dax->Button2Click();
            if (auto* zol = dynamic_cast<TFormKeypadZol*>(keypad)) zol->Button2Click();
        }
        for (const QFrame* panel : {keypad->PanelWe, keypad->PanelStr, keypad->PanelWy}) {
            SCOPED_TRACE(panel->objectName().toStdString());
            EXPECT_LE(panel->geometry().right(), keypad->width() - 1) << "the wide view holds the panel";
            const auto shapes = panel->findChildren<TZShape*>();
            for (const QLabel* l : panel->findChildren<QLabel*>()) {
                SCOPED_TRACE(l->objectName().toStdString() + " \"" + l->text().toStdString() + "\"");
                EXPECT_LE(TextWidth(l, l->text()), l->width());
                EXPECT_LE(l->geometry().right(), panel->width() - 1) << "inside its panel";
                for (const TZShape* s : shapes) EXPECT_FALSE(l->geometry().intersects(s->geometry())) << s->Text().toStdString();
            }
        }
    }
}

// The output texts a detail tick writes fit their labels: overloaded, no
// load, on and off for the Halk and Dax keypads, fire, alarm, on and off
// for the Zol keypad.
TEST_P(WholeTextsTest, TheKeypadsOutputTextsFitTheirLabels)
{
    const auto expectWhole = [](const std::vector<QLabel*>& labels) {
        for (const QLabel* l : labels) {
            SCOPED_TRACE(l->objectName().toStdString() + " \"" + l->text().toStdString() + "\"");
            EXPECT_LE(TextWidth(l, l->text()), l->width());
        }
    };
    PanelType = 4;
    const std::array<uint8_t, 6> halkStates{0x01, 0x04, kHalkOutputOnBit, 0x00, 0x01, 0x04};
    std::copy(halkStates.begin(), halkStates.end(), OnlineStatus.OutputState.begin());
    OnlineIndicator.Countdown = 10;
    FormKeypad->Timer1Timer();
    EXPECT_FALSE(FormKeypad->SW[0]->text().isEmpty());
    expectWhole(FormKeypad->SW);

    PanelType = 96;
    const std::array<uint8_t, 6> daxStates{0x01, 0x04, kDaxOutputOnBit, 0x00, 0x01, 0x00};
    std::copy(daxStates.begin(), daxStates.end(), OnlineStatus.OutputState.begin());
    DaxOnlineIndicator.Countdown = 10;
    FormKeypadDax->Timer1Timer();
    EXPECT_FALSE(FormKeypadDax->SW[0]->text().isEmpty());
    expectWhole(FormKeypadDax->SW);

    PanelType = 80;
    for (const auto& [one, mode, twoThree] : {std::tuple{0x01, 0, 0x03}, std::tuple{0x02, 0, 0x00}, std::tuple{0x02, 1, 0x00}}) {
        ZolStatus.ZolOutput1State = uint8_t(one);
        ZolStatus.ZolOutput1Mode = uint16_t(mode);
        ZolStatus.ZolOutput23State = uint8_t(twoThree);
        ZolKeypad.Countdown = 10;
        FormKeypadZol->Timer1Timer();
        EXPECT_FALSE(FormKeypadZol->SW[0]->text().isEmpty());
        expectWhole(FormKeypadZol->SW);
    }
    OnlineStatus = {};
    OnlineIndicator = {};
    DaxOnlineIndicator = {};
    ZolStatus = {};
    ZolKeypad.Countdown = 0;
}

// The four buttons of each keypad's body show their whole texts.
TEST_P(WholeTextsTest, TheKeypadsButtonsShowTheirWholeTexts)
{
    for (TKeypadWindow* keypad : Keypads()) {
        SCOPED_TRACE(keypad->objectName().toStdString());
        for (const QPushButton* b : {keypad->BitBtn1, keypad->BitBtn2, keypad->Button2, keypad->BitBtn3}) {
            ExpectWholeButtonText(b);
            EXPECT_LE(b->geometry().right(), keypad->width() - 1);
        }
    }
}

// The window manager draws a title in its title font, commonly bold,
// centred on the bar, with the bar's buttons at its ends: the icon at one,
// minimise, maximise and close at the other (openbox, KDE, xfwm), each
// about as wide as the bar is high. A title is whole when the window leaves
// it room for three such buttons at each end.
int TitleRoom(const QWidget& w, const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics fm(font);
    const int bar = std::max(w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w), fm.height());
    return fm.horizontalAdvance(title) + 2 * 3 * bar;
}

// A keypad is never narrower than its title needs, with a 16-letter zone
// name, a long data file name or the Zol panel's clock in the title.
TEST_P(WholeTextsTest, TheKeypadsAreWideEnoughForTheirTitleInTheTitleBar)
{
    PanelType = 4;
    std::fill_n(LcdData[0].begin() + LcdZoneNamesOffset, 16, uint8_t('W'));
    OnlineStatus.PanelHour = 0x23;
    OnlineStatus.PanelMinute = 0x58;
    DataFileName = QStringLiteral("Magazyn centralny wschod.D62");
    ZolKeypad.Caption = QStringLiteral("  12/17  10:06:36");
    FormKeypad->SpeedButton1Click();
    FormKeypadDax->SpeedButton1Click();
    FormKeypadZol->Refresh();
    for (TKeypadWindow* keypad : Keypads()) {
        SCOPED_TRACE(keypad->objectName().toStdString());
        ASSERT_FALSE(keypad->windowTitle().trimmed().isEmpty());
        EXPECT_GE(keypad->width(), TitleRoom(*keypad, keypad->windowTitle())) << keypad->windowTitle().toStdString();
    }
    // The wide view and back again keep the title whole.
    FormKeypad->Button2Click();
    FormKeypad->Button2Click();
    EXPECT_GE(FormKeypad->width(), TitleRoom(*FormKeypad, FormKeypad->windowTitle()));
    FormKeypadZol->Button2Click();
    FormKeypadZol->Button2Click();
    EXPECT_GE(FormKeypadZol->width(), TitleRoom(*FormKeypadZol, FormKeypadZol->windowTitle()));
    OnlineStatus = {};
}

// Every window the program has from its start, shown at its default size,
// holds its title whole in the title bar.
TEST_P(WholeTextsTest, EveryWindowIsWideEnoughForItsTitleAtItsDefaultSize)
{
    int checked = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle().trimmed().isEmpty() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        const bool shown = w->isVisible();
        w->show();
        QCoreApplication::processEvents();
        EXPECT_GE(w->width(), TitleRoom(*w, w->windowTitle())) << "\"" << w->windowTitle().toStdString() << "\"";
        ++checked;
        if (!shown) w->hide();
    }
    EXPECT_GT(checked, 10) << "windows checked";
}

// The box a call asks the panel's phone number in (no number in the data
// set) is wide enough for its caption in the title bar, and the number
// typed is what the call takes.
TEST_P(WholeTextsTest, ThePhoneNumberBoxIsWideEnoughForItsCaption)
{
    struct BoxReader : QObject {
        QString caption;
        int width = 0;
        int room = 0;
        BoxReader() { qApp->installEventFilter(this); }
        ~BoxReader() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* box = qobject_cast<QInputDialog*>(o);
            if (box && e->type() == QEvent::Show) {
                // As it shows, once it has handled its showing.
                QTimer::singleShot(0, box, [this, box] {
                    caption = box->windowTitle();
                    width = box->width();
                    room = TitleRoom(*box, caption);
                    box->setTextValue(QStringLiteral("705"));
                    box->accept();
                });
            }
            return QObject::eventFilter(o, e);
        }
    } reader;
    QString number;
    ASSERT_TRUE(FormModProc->AskPhoneNumber(&number));
    EXPECT_EQ(number, QStringLiteral("705"));
    EXPECT_EQ(reader.caption, LoadStr(kPhoneNumberCaptionText));
    EXPECT_FALSE(reader.caption.isEmpty());
    EXPECT_GE(reader.width, reader.room) << "\"" << reader.caption.toStdString() << "\"";
}

// The leave-on-line dialog's three buttons show their whole texts.
TEST_P(WholeTextsTest, TheLeaveOnlineDialogsButtonsShowTheirWholeTexts)
{
    FormOnLnOff->show();
    QCoreApplication::processEvents();
    for (const QPushButton* b : {FormOnLnOff->BitBtn1, FormOnLnOff->BitBtn2, FormOnLnOff->BitBtn3}) ExpectWholeButtonText(b);
    FormOnLnOff->hide();
}

// The radio base window in the main window at 1280 x 800: the identifier
// field holds its 16 digits in clear (any digit) and hidden (as "*"), the
// test's restart button its text, and each heading of the device table its
// column.
// (Where the window's settings row needs more than 1280 pixels in all, the
// main window is made as wide as the row needs: these controls then have
// the room they ask for, and how the row shares a narrower window out is
// the row's arrangement.)
TEST_P(WholeTextsTest, TheRadioBaseShowsItsIdentifierButtonAndHeadingsWhole)
{
    main->resize(1280, 800);
    ASSERT_TRUE(Radiobaza1Click());
    auto* base = dynamic_cast<QWidget*>(FormRbz);
    ASSERT_NE(base, nullptr);
    QCoreApplication::processEvents();
    if (const int lacking = base->minimumSizeHint().width() - base->width(); lacking > 0) {
        main->resize(1280 + lacking, 800);
        QCoreApplication::processEvents();
    }

    auto* id = base->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    ASSERT_NE(id, nullptr);
    QStyleOptionFrame opt;
    opt.initFrom(id);
    opt.rect = id->rect();
    opt.lineWidth = id->hasFrame() ? id->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, id) : 0;
    // The edit keeps 2 pixels of its own on each side inside its text margins.
    const QMargins tm = id->textMargins();
    const int room = id->style()->subElementRect(QStyle::SE_LineEditContents, &opt, id).width() - 4 - tm.left() - tm.right();
    const QString shown = id->text();
    const QLineEdit::EchoMode mode = id->echoMode();
    ASSERT_EQ(mode, QLineEdit::Password);
    id->setText(QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(id->displayText(), QString(16, u'*')) << "hidden, each digit shows as \"*\"";
    for (const QChar digit : QStringLiteral("0123456789ABCDEF")) {
        id->setText(QString(16, digit));
        for (const QLineEdit::EchoMode m : {QLineEdit::Normal, QLineEdit::Password}) {
            id->setEchoMode(m);
            EXPECT_LE(TextWidth(id, id->displayText()), room) << id->displayText().toStdString() << " in " << id->width() << " px";
        }
    }
    id->setEchoMode(mode);
    id->setText(shown);

    auto* restart = base->findChild<QPushButton*>(QStringLiteral("BitBtn3"));
    ASSERT_NE(restart, nullptr);
    ExpectWholeButtonText(restart);

    auto* grid = base->findChild<TStringGrid*>(QStringLiteral("SG_cz"));
    ASSERT_NE(grid, nullptr);
    for (int c = 0; c < grid->ColCount(); ++c) {
        const QString heading = grid->Cells(c, 0);
        if (heading.isEmpty()) continue;
        // The cell's text stands 2 pixels in from the left and 1 from the
        // right of the cell, which ends in the grid line.
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(heading), grid->columnWidth(c) - 4)
            << "column " << c << " \"" << heading.toStdString() << "\" in " << grid->columnWidth(c) << " px";
    }
}

// Column widths kept narrower than a heading (by hand, or under another
// language's shorter headings) come back no narrower than the heading.
TEST_P(WholeTextsTest, AKeptColumnWidthNeverCutsTheRadioBasesHeadings)
{
    ASSERT_TRUE(Radiobaza1Click());
    const auto deviceGrid = [] { return dynamic_cast<QWidget*>(FormRbz)->findChild<TStringGrid*>(QStringLiteral("SG_cz")); };
    auto* grid = deviceGrid();
    ASSERT_NE(grid, nullptr);
    for (int c = 1; c < grid->ColCount(); ++c) grid->setColumnWidth(c, 12);
    grid->setColumnWidth(1, 300); // wider than its heading
    CloseServiceWindow(FormRbz);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FormRbz, nullptr);
    ASSERT_TRUE(Radiobaza1Click());
    grid = deviceGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnWidth(1), 300) << "a kept width that holds its heading comes back as it was";
    for (int c = 1; c < grid->ColCount(); ++c) {
        const QString heading = grid->Cells(c, 0);
        if (heading.isEmpty()) continue;
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(heading), grid->columnWidth(c) - 4)
            << "column " << c << " \"" << heading.toStdString() << "\" in " << grid->columnWidth(c) << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeTextsTest, ::testing::Values("", "zelmont.en", "zelmont.ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const QString name = QString::fromLatin1(info.param);
                             return name.isEmpty() ? std::string("Polish") : name.mid(8).toStdString();
                         });

} // namespace
} // namespace zel::test
