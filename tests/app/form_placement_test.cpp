// Every window of the program's own that keeps its placement, moved as a
// window manager moves it (the window's frame moved through the platform,
// not by the program), comes back where it was left: shown again after it
// closed in each of its ways (Escape, its close box, its buttons that accept
// or reject it, the program hiding it), and after the program started again
// over the same settings file, also when it showed as the program ended; in
// Polish and in a language module, whose captions are other texts, under
// one value name whatever the language.
#include "program_fixture.h"

#include "app/app_startup.h"
#include "comm/link_trace_window.h"
#include "comm/modem_list_dialog.h"
#include "comm/session_window.h"
#include "comm/zol_keypad_window.h"
#include "core/config_dialog.h"
#include "core/grid_printout.h"
#include "core/language_module.h"
#include "core/program_users_dialog.h"
#include "core/window_tools.h"
#include "events/event_filter_dialog.h"
#include "events/event_list_window.h"
#include "modules/level_chart_window.h"
#include "platform/registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

using namespace zel;
using namespace zel::test;

namespace {

enum class Way { Escape, CloseBox, Accept, Reject, Hide };

const char* WayName(Way w)
{
    switch (w) {
    case Way::Escape: return "Escape";
    case Way::CloseBox: return "close box";
    case Way::Accept: return "accepted";
    case Way::Reject: return "rejected";
    case Way::Hide: return "hidden by the program";
    }
    return "";
}

struct KeptForm {
    const char* what;
    const char* valueName; // the one name it is stored under in every language
    std::function<QWidget*()> form;
    std::vector<Way> ways;
};

const std::vector<Way> kDialogWays = {Way::Escape, Way::CloseBox, Way::Accept, Way::Reject, Way::Hide};
const std::vector<Way> kWindowWays = {Way::CloseBox, Way::Hide};

std::vector<KeptForm> KeptForms()
{
    return {
        {"configuration", "FormKonf", [] { return static_cast<QWidget*>(FormKonf); }, kDialogWays},
        {"program users", "FormProgUser", [] { return static_cast<QWidget*>(FormProgUser); }, kDialogWays},
        {"modem list", "FormModem", [] { return static_cast<QWidget*>(FormModem); }, kDialogWays},
        {"session window", "FormModProc", [] { return static_cast<QWidget*>(FormModProc); }, {Way::Hide}},
        {"link trace", "FormTesty", [] { return static_cast<QWidget*>(FormTesty); }, kWindowWays},
        {"Zol keypad", "Manipulator Zol", [] { return static_cast<QWidget*>(FormKeypadZol); }, kWindowWays},
        {"event filter", "FormEventSort", [] { return static_cast<QWidget*>(FormEventSort); }, kDialogWays},
        {"print form", "FormDrukSG", [] { return static_cast<QWidget*>(FormDrukSG); }, kDialogWays},
        {"level chart", "Kelvora", [] { return static_cast<QWidget*>(FormLVLST); }, kDialogWays},
        {"event list", "FormEV", [] { return static_cast<QWidget*>(EventListWindow()); }, kWindowWays},
    };
}

struct FormPlacementTest : LanguagesFixture {
    std::unique_ptr<QTranslator> Start(const QString& module)
    {
        auto qt = StartWithLanguage(module);
        ApplyFormTextsWhenShown(true);
        main->show();
        QCoreApplication::processEvents();
        return qt;
    }
    static QString PosKey() { return RegistryKey + QStringLiteral("\\pos"); }
    static QPoint Frame(const QWidget* w) { return w->frameGeometry().topLeft(); }

    // A place on the screen for the n-th move where the whole window lies
    // on the screen (a window with a grid is moved back onto it whole).
    static QPoint Spot(const QWidget* w, int n)
    {
        const QRect free = w->screen()->availableGeometry();
        const QSize frame = w->frameGeometry().size();
        const int roomX = std::max(0, free.width() - frame.width()), roomY = std::max(0, free.height() - frame.height());
        return free.topLeft() + QPoint((11 + 13 * n) % (roomX + 1), (9 + 11 * n) % (roomY + 1));
    }
    static void Show(QWidget* w)
    {
        w->show();
        QCoreApplication::processEvents();
    }
    // The window manager moves the window's frame: the platform window
    // moves, the form is told by the window system.
    static void MoveAsTheWindowManager(QWidget* w, QPoint frame)
    {
        ASSERT_TRUE(w->windowHandle());
        w->windowHandle()->setFramePosition(frame);
        QCoreApplication::processEvents();
        ASSERT_EQ(Frame(w), frame) << "moved";
    }
    static void Close(QWidget* w, Way way)
    {
        auto* dialog = qobject_cast<QDialog*>(w);
        switch (way) {
        case Way::Escape: QTest::keyClick(w, Qt::Key_Escape); break;
        case Way::CloseBox: {
            // What the window system sends when its close box is clicked.
            QCloseEvent close;
            QCoreApplication::sendEvent(w->windowHandle(), &close);
            break;
        }
        case Way::Accept: dialog->accept(); break;
        case Way::Reject: dialog->reject(); break;
        case Way::Hide: w->hide(); break;
        }
        QCoreApplication::processEvents();
    }
};

TEST_F(FormPlacementTest, EveryFormComesBackWhereTheWindowManagerLeftItInEachLanguage)
{
    for (const char* module : {"", "zelmont.en"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        auto qt = Start(QString::fromLatin1(module));
        const QSet<QString> namesBefore = [] {
            const QStringList n = Registry(Registry::FullKey{PosKey()}).ValueNames();
            return QSet<QString>(n.begin(), n.end());
        }();
        int n = 0;
        std::map<std::string, QPoint> lastSpot;
        for (const KeptForm& k : KeptForms()) {
            SCOPED_TRACE(k.what);
            QWidget* w = k.form();
            ASSERT_NE(w, nullptr);
            for (const Way way : k.ways) {
                SCOPED_TRACE(WayName(way));
                Show(w);
                const QPoint spot = Spot(w, ++n);
                ASSERT_NO_FATAL_FAILURE(MoveAsTheWindowManager(w, spot));
                Close(w, way);
                ASSERT_FALSE(w->isVisible()) << "closed";
                EXPECT_TRUE(Registry(Registry::FullKey{PosKey()}).ValueExists(QString::fromUtf8(k.valueName)))
                    << "stored as it closed";
                Show(w);
                EXPECT_EQ(Frame(w), spot) << "shown again where it was left";
                w->hide();
                QCoreApplication::processEvents();
            }
            // Left showing where it was moved last as the program ends.
            Show(w);
            lastSpot[k.what] = Spot(w, ++n);
            ASSERT_NO_FATAL_FAILURE(MoveAsTheWindowManager(w, lastSpot[k.what]));
        }

        // The program ends (its forms go) and starts again over the same
        // settings.
        qt.reset();
        qt = Start(QString::fromLatin1(module));
        for (const KeptForm& k : KeptForms()) {
            SCOPED_TRACE(k.what);
            QWidget* w = k.form();
            Show(w);
            EXPECT_EQ(Frame(w), lastSpot[k.what]) << "where it showed as the program ended";
            w->hide();
        }
        // One name for each, whatever the captions read.
        const QStringList names = Registry(Registry::FullKey{PosKey()}).ValueNames();
        for (const QString& name : names) {
            bool known = namesBefore.contains(name) || name == ProgramBaseName();
            for (const KeptForm& k : KeptForms()) known = known || name == QString::fromUtf8(k.valueName);
            EXPECT_TRUE(known) << "stored under " << name.toStdString();
        }
        QCoreApplication::processEvents();
    }
}

// The main window, not maximised, moved by the window manager and closed by
// its close box, opens there at the next start, in Polish and in English.
TEST_F(FormPlacementTest, TheMainWindowOpensWhereTheWindowManagerLeftIt)
{
    for (const char* module : {"", "zelmont.en"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        auto qt = Start(QString::fromLatin1(module));
        main->showNormal();
        const QRect free = main->screen()->availableGeometry();
        main->resize(free.width() / 2, free.height() / 2);
        QCoreApplication::processEvents();
        const QPoint spot = free.topLeft() + QPoint(free.width() / 5, free.height() / 6);
        ASSERT_NO_FATAL_FAILURE(MoveAsTheWindowManager(main, spot));
        const QSize size = main->size();
        {
            MessageRecorder rec(MsgResult::Yes); // "close the program?"
            Close(main, Way::CloseBox);
        }
        ASSERT_FALSE(main->isVisible());
        qt.reset();
        qt = StartWithLanguage(QString::fromLatin1(module));
        ShowMainWindow(main);
        QCoreApplication::processEvents();
        EXPECT_FALSE(main->isMaximized());
        EXPECT_EQ(Frame(main), spot);
        EXPECT_EQ(main->size(), size);
        main->hide();
        Registry(Registry::FullKey{PosKey()}).DeleteValue(ProgramBaseName());
    }
}

// What the settings hold from before, under the caption (the Polish one, or
// the English module's in English), is where the form opens while nothing is
// stored under its name.
TEST_F(FormPlacementTest, APlacementStoredUnderTheCaptionBeforeIsTakenOnce)
{
    for (const char* module : {"", "zelmont.en"}) {
        SCOPED_TRACE(*module ? module : "Polish");
        auto qt = Start(QString::fromLatin1(module));
        Show(FormKonf);
        const QString caption = FormKonf->windowTitle(); // in the module's language
        FormKonf->hide();
        const QPoint spot = Spot(FormKonf, *module ? 7 : 5);
        const QSize size = FormKonf->size();
        ASSERT_EQ(caption, QString::fromUtf8(*module ? "Configuration" : "Konfiguracja"));
        // The program ends; its settings hold the placement under the
        // caption alone, as an earlier version left them.
        qt.reset();
        DestroyPermanentForms();
        {
            Registry pos(Registry::FullKey{PosKey()});
            pos.DeleteValue(QStringLiteral("FormKonf"));
            pos.WriteBinary(caption, EncodePlacement({spot.x(), spot.y(), size.width(), size.height()}));
        }
        qt = Start(QString::fromLatin1(module));
        Show(FormKonf);
        EXPECT_EQ(Frame(FormKonf), spot);
        FormKonf->hide();
        Registry pos(Registry::FullKey{PosKey()});
        EXPECT_TRUE(pos.ValueExists(QStringLiteral("FormKonf"))) << "kept under its name";
        pos.DeleteValue(caption);
    }
}

} // namespace
