// The one door of message boxes, with real boxes on the offscreen screen:
// what the box shows, whose window it belongs to, and that it is not hidden
// behind a window that stays on top.
#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

struct ShownBox {
    QString text;
    QString title;
    QWidget* parent = nullptr;
    bool staysOnTop = false;
    bool seen = false;
    int width = 0;
    int titleRoom = 0; // what its title needs in a window manager's title bar
};

// What a title needs in the title bar of a window manager: its text in the
// title font (bold), centred on the bar, and at each end room for three
// buttons (minimise, maximise and close at one end), each as wide as the
// bar is high.
int TitleRoom(const QWidget& w)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics fm(font);
    const int bar = std::max(w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w), fm.height());
    return fm.horizontalAdvance(w.windowTitle()) + 2 * 3 * bar;
}

// Shows a box through the door and reads it while it is up; the box is then
// answered with its first button.
ShownBox Show(const QString& text, QWidget* parent = nullptr, const QString& caption = QString())
{
    ShownBox seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.seen = true;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.parent = box->parentWidget();
        seen.staysOnTop = (box->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
        seen.width = box->width();
        seen.titleRoom = TitleRoom(*box);
        box->done(QMessageBox::Ok);
    });
    ShowMessage(MsgKind::Information, text, MsgButtons::Ok, caption, parent);
    return seen;
}

// A box with a short text is as wide as its title needs in the window
// manager's title bar (Qt leaves room for the text and 50 pixels).
TEST(MessageDoor, TheBoxIsWideEnoughForItsTitle)
{
    for (const char* caption : {"Zelmont", "Kontroler Systemu Bezprzewodowego"}) {
        SCOPED_TRACE(caption);
        const ShownBox b = Show(QStringLiteral("OK."), nullptr, QString::fromUtf8(caption));
        ASSERT_TRUE(b.seen);
        EXPECT_EQ(b.title, QString::fromUtf8(caption));
        EXPECT_GE(b.width, b.titleRoom);
    }
}

TEST(MessageDoor, CarriageReturnsAreLineBreaks)
{
    // The unsupported-version box: four lines joined by carriage returns.
    const QString stored = QStringLiteral("Plik zawiera dane centrali alarmowej \rw wersji HalkV7\r"
                                          "PROGRAM NIE OBSŁUGUJE TEJ WERSJI CENTRALI\rOtwarcie pliku nie jest możliwe.");
    const ShownBox b = Show(stored);
    ASSERT_TRUE(b.seen);
    EXPECT_EQ(b.text.split(u'\n'),
              (QStringList{QStringLiteral("Plik zawiera dane centrali alarmowej "), QStringLiteral("w wersji HalkV7"),
                           QStringLiteral("PROGRAM NIE OBSŁUGUJE TEJ WERSJI CENTRALI"),
                           QStringLiteral("Otwarcie pliku nie jest możliwe.")}));
    EXPECT_FALSE(b.text.contains(u'\r'));
    // CR LF is one break, not two; a plain LF stays one.
    EXPECT_EQ(MessageDisplayText(QStringLiteral("Zmieniono hasło.\r\nUżytkownik: Jan")),
              QStringLiteral("Zmieniono hasło.\nUżytkownik: Jan"));
    EXPECT_EQ(MessageDisplayText(QStringLiteral("a\nb\r\rc")), QStringLiteral("a\nb\n\nc"));
    // Text in angle brackets is shown as written, not read as markup.
    EXPECT_EQ(Show(QStringLiteral("<b>Dom</b>")).text, QStringLiteral("<b>Dom</b>"));
}

TEST(MessageDoor, TheBoxBelongsToTheActiveWindowAndStaysAboveAWindowOnTop)
{
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    QWidget trace(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    trace.setObjectName(QStringLiteral("trace"));
    main.show();
    QApplication::setActiveWindow(&main);

    // No window that stays on top shows: an ordinary box of the active window.
    ShownBox b = Show(QStringLiteral("bez okna na wierzchu"));
    ASSERT_TRUE(b.seen);
    EXPECT_EQ(b.parent, &main);
    EXPECT_FALSE(b.staysOnTop);

    // The trace window stays on top and the user works in it: the box is its
    // own, and stays on top too, whatever parent the caller named.
    trace.show();
    QApplication::setActiveWindow(&trace);
    b = Show(QStringLiteral("okno śledzenia aktywne"), &main);
    EXPECT_EQ(b.parent, &trace);
    EXPECT_TRUE(b.staysOnTop);

    // The main window active, the trace still on top: the box is the main
    // window's and is not hidden behind the trace.
    QApplication::setActiveWindow(&main);
    b = Show(QStringLiteral("okno główne aktywne"));
    EXPECT_EQ(b.parent, &main);
    EXPECT_TRUE(b.staysOnTop);

    // A modal dialog is up: its boxes are its own.
    QWidget dialog(&main, Qt::Dialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    EXPECT_EQ(MessageOwner(&main), &dialog);
    dialog.hide();
    trace.hide();
    main.hide();
}

} // namespace
} // namespace zel
