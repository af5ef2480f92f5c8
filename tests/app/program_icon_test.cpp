// The program's icon: the application's, which every window that sets none
// shows, an MDI child's title bar and, while a child is maximised, the menu
// bar's corner; the same picture as the program-folder file that the
// installer writes and its desktop entries name.
#include "app/app_startup.h"
#include "app/main_window.h"
#include "commands_fixture.h"
#include "modules/radio_base_window.h"
#include "platform/sounds.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <gtest/gtest.h>

namespace zel {
namespace {

using test::CommandsFixture;

struct ProgramIconTest : CommandsFixture {
    QIcon before = QApplication::windowIcon();
    void SetUp() override
    {
        CommandsFixture::SetUp();
        SetSoundSink([](const QString&) {});
    }
    void TearDown() override
    {
        if (Form1) DestroyPermanentForms();
        SetSoundSink({});
        QApplication::setWindowIcon(before);
        CommandsFixture::TearDown();
    }
};

// The picture in a form that compares pixel for pixel.
QImage Picture(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

TEST_F(ProgramIconTest, TheWindowsShowTheProgramsIcon)
{
    const QImage file(QCoreApplication::applicationDirPath() + QStringLiteral("/zelmont.png"));
    ASSERT_FALSE(file.isNull()) << "the program-folder file the installer carries";

    TForm1* main = CreatePermanentForms();
    LoggedUser = 1;
    main->Tag = 0; // no port opened by the first idle call
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(Picture(icon.pixmap(file.size()).toImage()), Picture(file));
    main->show();

    // The program's radio base window, which opens maximised on the MDI area.
    TFormRbz* base = CreateRadioBaseWindow(main->MdiArea());
    ASSERT_NE(base, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(base->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Picture(sub->windowIcon().pixmap(file.size()).toImage()), Picture(file));
    ASSERT_TRUE(sub->isMaximized());
    // The maximised child's icon at the left of the menu bar, at the size
    // it is drawn there.
    QWidget* corner = main->menuBar()->cornerWidget(Qt::TopLeftCorner);
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(corner->isVisible());
    const QImage shown = corner->grab().toImage();
    // What the menu bar itself draws there, with an icon over it.
    const auto over = [&](const QIcon& drawn) {
        QPixmap expected(corner->size());
        main->menuBar()->render(&expected, QPoint(), QRegion(corner->geometry()), QWidget::DrawWindowBackground);
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, drawn.pixmap(corner->size()));
        painter.end();
        return Picture(expected.toImage());
    };
    EXPECT_EQ(Picture(shown), over(icon));
    const QIcon qts = corner->style()->standardIcon(QStyle::SP_TitleBarMenuButton, nullptr, corner);
    EXPECT_NE(Picture(shown), over(qts)) << "not Qt's own";

    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->hide();
}

} // namespace
} // namespace zel
