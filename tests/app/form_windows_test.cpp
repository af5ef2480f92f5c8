// The program's windows as a user meets them: the placement the windows keep
// from one start to the next, and each named window at its default size on
// the offscreen screen, grabbed and checked by geometry and colour (nothing
// hidden behind an overflow arrow, nothing drawn over a frame's title, texts
// readable on what is behind them, labels beside their fields).
#include "app/app_startup.h"
#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "app/panel_commands.h"
#include "app/main_window.h"
#include "app/wiring.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/link_trace_window.h"
#include "comm/zol_keypad.h"
#include "comm/zol_keypad_window.h"
#include "comm/modem_session.h"
#include "comm/serial_port.h"
#include "comm/session_window.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/param_dictionary.h"
#include "core/editor_services.h"
#include "core/program_users_dialog.h"
#include "core/editor_services.h"
#include "editors/common/string_grid.h"
#include "editors/halk/halk_editor_window.h"
#include "core/window_tools.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace zel {
namespace {

class FormWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        savedKey = RegistryKey;
        RegistryKey = QStringLiteral("Software\\Dravo\\zelmont-form-windows");
    }
    void TearDown() override
    {
        RegistryKey = savedKey;
        // The permanent forms read the configuration and the user table.
        test::ResetSharedState();
    }
    QString savedKey;
};

TEST_F(FormWindowsTest, TheTraceUsersAndConfigurationWindowsKeepTheirPlacementUnderTheProgramsKey)
{
    // Each is kept under its object name, the same in every language.
    struct Window {
        const char* caption;
        const char* name;
        std::function<QWidget*()> make;
        bool keepsSize; // the configuration dialog is fixed-size
    };
    const Window windows[] = {
        {"FormTesty", "FormTesty", [] { return static_cast<QWidget*>(new TFormTesty); }, true},
        {"Użytkownicy programu", "FormProgUser", [] { return static_cast<QWidget*>(new TFormProgUser); }, true},
        {"Konfiguracja", "FormKonf", [] { return static_cast<QWidget*>(new TFormKonf); }, false},
    };
    for (const Window& w : windows) {
        const QString caption = QString::fromUtf8(w.caption);
        const QString name = QString::fromLatin1(w.name);
        SCOPED_TRACE(caption.toStdString());
        std::unique_ptr<QWidget> form(w.make());
        ASSERT_EQ(form->windowTitle(), caption);
        const QSize designed = form->size();
        form->move(120, 90);
        if (w.keepsSize) form->resize(designed + QSize(40, 30));
        form.reset(); // destroyed at the end of the program

        Registry pos(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")});
        EXPECT_TRUE(pos.ValueExists(name)) << "stored under the program's key";
        Registry root(Registry::FullKey{QStringLiteral("\\pos")});
        EXPECT_FALSE(root.ValueExists(name)) << "nothing at the settings' root";

        form.reset(w.make()); // the next start
        EXPECT_EQ(form->pos(), QPoint(120, 90));
        EXPECT_EQ(form->size(), w.keepsSize ? designed + QSize(40, 30) : designed);
    }
}

// WCAG contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    const auto lum = [](const QColor& c) {
        const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The program's permanent forms with the service switch, logged in, not
// shown until a test shows one at its default size.
class DefaultSizeTest : public FormWindowsTest {
protected:
    void SetUp() override
    {
        FormWindowsTest::SetUp();
        WireProgram();
        ServiceMode = true;
        main = CreatePermanentForms();
        // Logged in, so no login dialog comes up when a window shows; no
        // port is opened by the first idle call.
        LoggedUser = 1;
        main->Tag = 0;
    }
    void TearDown() override
    {
        DestroyPermanentForms();
        ServiceMode = false;
        FormWindowsTest::TearDown();
    }
    // Shows a window at the size it opens with and grabs it.
    static QImage ShowAndGrab(QWidget* w)
    {
        w->show();
        QCoreApplication::processEvents();
        return w->grab().toImage();
    }
    TForm1* main = nullptr;
};

TEST_F(DefaultSizeTest, TheMainWindowShowsEveryToolbarButtonWithTheServiceSwitch)
{
    const QImage shot = ShowAndGrab(main);
    ASSERT_FALSE(shot.isNull());
    const QRect window = main->rect();
    for (QToolBar* bar : {main->ToolBar1, main->ToolBar3, main->ToolBar2}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        ASSERT_TRUE(bar->isVisible());
        const QRect barRect(bar->mapTo(main, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(window.contains(barRect)) << "the toolbar lies inside the window";
        auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!overflow || !overflow->isVisible()) << "no overflow arrow";
        for (QToolButton* b : bar->findChildren<QToolButton*>()) {
            if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) continue;
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
            EXPECT_TRUE(bar->rect().contains(b->geometry())) << b->objectName().toStdString();
        }
    }
    for (QToolButton* b : {main->ToolButton7, main->ToolButton2, main->ToolButton5}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        const QRect r(b->mapTo(main, QPoint(0, 0)), b->size());
        EXPECT_TRUE(window.contains(r)) << b->objectName().toStdString();
    }
    // The toolbars do not overlap one another.
    const QRect r1(main->ToolBar1->mapTo(main, QPoint(0, 0)), main->ToolBar1->size());
    const QRect r3(main->ToolBar3->mapTo(main, QPoint(0, 0)), main->ToolBar3->size());
    const QRect r2(main->ToolBar2->mapTo(main, QPoint(0, 0)), main->ToolBar2->size());
    EXPECT_FALSE(r1.intersects(r3));
    EXPECT_FALSE(r1.intersects(r2));
    EXPECT_FALSE(r3.intersects(r2));
    main->hide();
}

TEST_F(DefaultSizeTest, TheUsersDialogsRightsStandBelowTheirGroupsTitle)
{
    ShowAndGrab(FormProgUser);
    auto* group = FormProgUser->findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    ASSERT_NE(group, nullptr);
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
    QList<QCheckBox*> shown;
    for (int bit = 0; bit < 16; ++bit) {
        auto* box = group->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(bit));
        ASSERT_NE(box, nullptr);
        if (box->isVisible()) shown << box;
    }
    ASSERT_EQ(shown.size(), 8);
    EXPECT_GE(shown.first()->geometry().top(), title.bottom()) << "the first box is below the title";
    EXPECT_FALSE(shown.first()->geometry().intersects(title));
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(group->rect().contains(shown[i]->geometry())) << i;
        if (i > 0) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[i - 1]->geometry())) << i;
        }
    }
    FormProgUser->hide();
}

TEST_F(DefaultSizeTest, TheFiltersCategoryLabelsCanBeReadOnWhatIsBehindThem)
{
    const QImage shot = ShowAndGrab(FormEventSort);
    ASSERT_FALSE(shot.isNull());
    for (QCheckBox* box : {FormEventSort->CheckBox1, FormEventSort->CheckBox3, FormEventSort->CheckBox6,
                           FormEventSort->CheckBox2, FormEventSort->CheckBox7, FormEventSort->CheckBox8}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The box's area without its indicator: the colour seen most is the
        // background, the palette's text colour is the lettering.
        QStyleOptionButton opt;
        opt.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        const QRect area(box->mapTo(FormEventSort, QPoint(0, 0)), box->size());
        QHash<QRgb, int> seen;
        int lettering = 0;
        const QColor text = box->palette().color(QPalette::WindowText);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left() + indicator.right() + 1; x <= area.right(); ++x) {
                const QRgb c = shot.pixel(x, y);
                ++seen[c];
                if (c == text.rgb()) ++lettering;
            }
        QRgb background = 0;
        int most = -1;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        EXPECT_GT(lettering, 0) << "the caption is drawn in its colour";
        EXPECT_GE(Contrast(text, QColor(background)), 4.5)
            << "text " << text.name().toStdString() << " on " << QColor(background).name().toStdString();
    }
    FormEventSort->hide();
}

TEST_F(DefaultSizeTest, TheConfigurationsControlLabelStandsBesideItsField)
{
    FormKonf->show();
    FormKonf->Pages()->setCurrentIndex(1);
    ShowAndGrab(FormKonf);
    auto* field = FormKonf->findChild<QComboBox*>(QStringLiteral("RadioGroupControl"));
    ASSERT_NE(field, nullptr);
    QLabel* label = nullptr;
    for (QLabel* l : FormKonf->findChildren<QLabel*>())
        if (l->buddy() == field) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("&Sterowanie"));
    const QRect f(field->mapTo(FormKonf, QPoint(0, 0)), field->size());
    const QRect l(label->mapTo(FormKonf, QPoint(0, 0)), label->sizeHint());
    // Beside it on the same line, or right above it.
    const bool beside = std::abs(l.center().y() - f.center().y()) <= 6 && f.left() - l.right() >= 0 &&
                        f.left() - l.right() <= 16;
    const bool above = std::abs(l.left() - f.left()) <= 6 && f.top() - l.bottom() >= 0 && f.top() - l.bottom() <= 8;
    EXPECT_TRUE(beside || above) << "label at " << l.x() << "," << l.y() << ", field at " << f.x() << "," << f.y();
    FormKonf->hide();
}

// The event list in front of the main window leads to its filter and its
// printout (permanent dialogs of the main window); when either closes, the
// event list is the active window again, not the main window.
TEST_F(DefaultSizeTest, TheEventListStaysInFrontWhenItsFilterOrPrintDialogCloses)
{
    main->show();
    TB_eventsClick();
    QCoreApplication::processEvents();
    ASSERT_NE(FormEV, nullptr);
    ASSERT_EQ(QApplication::activeWindow(), FormEV);
    const struct {
        const char* what;
        QPushButton* button;
        QDialog* dialog;
    } dialogs[] = {{"filter", FormEV->BitBtn1, FormEventSort}, {"printout", FormEV->BitBtn2, FormDrukuj}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        QWidget* shown = nullptr;
        QTimer::singleShot(0, d.dialog, [&] {
            shown = QApplication::activeModalWidget();
            d.dialog->reject();
        });
        d.button->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, d.dialog);
        EXPECT_EQ(QApplication::activeWindow(), FormEV);
        EXPECT_EQ(QGuiApplication::focusWindow(), FormEV->windowHandle());
    }
    FormEV->hide();
    main->hide();
}

// A control shows its whole caption: it is as wide as its text needs and lies
// inside its window.
void ExpectWholeCaption(const QWidget* window, const QWidget* control)
{
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_TRUE(control->isVisible());
    EXPECT_GE(control->width(), control->sizeHint().width()) << "the caption is cut";
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(window->rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

TEST_F(DefaultSizeTest, TheSessionWindowsConnectionChoicesShowTheirWholeCaptions)
{
    ModemProc.ShowWindow(); // as a session shows it
    QCoreApplication::processEvents();
    for (const char* name : {"RB_zd", "RB_loc", "RB_Daxbm"})
        ExpectWholeCaption(FormModProc, FormModProc->findChild<QWidget*>(QLatin1String(name)));
    FormModProc->hide();
    ResetModemSession(); // the window's show started the session's timer
}

// The transfer gauge's caption is white where the navy bar runs under it and
// black on the white rest, so that it can be read on both.
TEST_F(DefaultSizeTest, TheTransferGaugesCaptionCanBeReadOnTheBarAndBesideIt)
{
    main->show();
    LinkIndicators.G1Max = 100;
    LinkIndicators.G1Progress = 45;
    LinkIndicators.G1Text = QStringLiteral("Odczyt: 45%");
    LinkIndicators.G1TextVisible = true;
    main->ShowLinkIndicators();
    const QImage shot = main->G1->grab().toImage();
    LinkIndicators = LinkIndicatorState{};
    main->ShowLinkIndicators();
    main->hide();
    ASSERT_FALSE(shot.isNull());
    const int doneRight = 1 + (shot.width() - 3) * 45 / 100; // the bar's inner rectangle starts at 1
    int lightOnBar = 0, darkOnBar = 0, darkBeside = 0;
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = 2; x < shot.width() - 2; ++x) {
            const QColor c = shot.pixelColor(x, y);
            const bool dark = c.red() < 60 && c.green() < 60 && c.blue() < 90;
            const bool light = c.red() > 160 && c.green() > 160;
            if (x < doneRight - 1) {
                lightOnBar += light;
                darkOnBar += dark;
            } else if (x > doneRight + 1) {
                darkBeside += dark;
            }
        }
    EXPECT_GT(lightOnBar, 0) << "the part of the caption on the bar is drawn";
    EXPECT_EQ(darkOnBar, 0) << "nothing black on the navy bar";
    EXPECT_GT(darkBeside, 0) << "the rest of the caption is black on white";
}

// The Halk editor's inputs grid at its default size: every heading and every
// text of its cells fits its column.
TEST_F(DefaultSizeTest, TheHalkInputsGridShowsItsWholeHeadingsAndTexts)
{
    main->show();
    ASSERT_TRUE(NewDataSet(6));
    Dane1Click();
    auto* editor = dynamic_cast<TFormDn*>(FormDn);
    ASSERT_NE(editor, nullptr);
    editor->ShowPage(QStringLiteral("TabSheetWe"));
    QCoreApplication::processEvents();
    auto* grid = editor->findChild<TStringGrid*>(QStringLiteral("SG_we"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    const QFontMetrics fm(grid->font());
    int checked = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r) {
            const QString shown = grid->ShownText(c, r);
            const QString text = shown.isEmpty() ? grid->Cells(c, r) : shown;
            if (text.trimmed().isEmpty()) continue;
            ++checked;
            EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(text) + 4)
                << "column " << c << " row " << r << ": " << qPrintable(text);
        }
    EXPECT_GT(checked, grid->ColCount());
    CloseServiceWindow(FormDn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->hide();
}

// The keypads open narrow (their 204 px body) but never narrower than their
// title needs in the window manager's caption: the text in the title font
// and room for the bar's icon and close button.
TEST_F(DefaultSizeTest, TheKeypadsShowTheirWholeTitle)
{
    PanelType = 4;
    BuildHalkParamTable();
    std::fill_n(LcdData[0].begin() + LcdZoneNamesOffset, 16, uint8_t('W'));
    DataFileName = QStringLiteral("Magazyn centralny wschod.D62");
    TFormKeypad halk;
    TFormKeypadDax dax;
    TFormKeypadZol zol;
    ZolKeypad.Caption = QStringLiteral("  12/31  23:59:59");
    halk.SpeedButton1Click();
    dax.SpeedButton1Click();
    zol.Refresh();
    const int bar = std::max(halk.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &halk), 18);
    const QFontMetrics fm(QApplication::font());
    for (QWidget* w : {static_cast<QWidget*>(&halk), static_cast<QWidget*>(&dax), static_cast<QWidget*>(&zol)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_FALSE(w->windowTitle().trimmed().isEmpty());
        EXPECT_GE(w->width(), fm.horizontalAdvance(w->windowTitle()) + 3 * bar) << qPrintable(w->windowTitle());
        EXPECT_GE(w->width(), 200) << "the keypad's body shows whole";
    }
    EXPECT_GT(halk.width(), 204) << "a 16-letter zone name and the clock need more than the body's width";
    // The narrow view widened for its title shows no edge of the detail
    // panels; the wide view shows them whole.
    const auto detailsShown = [](TKeypadWindow& k) {
        return !k.PanelWe->isHidden() && !k.PanelStr->isHidden() && !k.PanelWy->isHidden();
    };
    const auto noDetailShown = [](TKeypadWindow& k) {
        return k.PanelWe->isHidden() && k.PanelStr->isHidden() && k.PanelWy->isHidden();
    };
    halk.show();
    dax.show();
    EXPECT_TRUE(noDetailShown(halk));
    // The wide view and back keep the title whole.
    halk.Button2Click();
    EXPECT_GE(halk.width(), 711);
    EXPECT_TRUE(detailsShown(halk));
    halk.Button2Click();
    EXPECT_GE(halk.width(), fm.horizontalAdvance(halk.windowTitle()) + 3 * bar);
    EXPECT_LT(halk.width(), 711);
    EXPECT_TRUE(noDetailShown(halk));
    dax.Button2Click();
    EXPECT_TRUE(detailsShown(dax));
    dax.Button2Click();
    EXPECT_TRUE(noDetailShown(dax));
    LcdData[0].fill(0);
    DataFileName.clear();
    ZolKeypad.Caption.clear();
}

} // namespace
} // namespace zel
