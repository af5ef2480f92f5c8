/*
 * Shows a small frameless window with a picture and the version texts, and closes it on a click or
 * Esc. The constructor builds the labels and FormCreate fills them once; FormShow places the
 * window anew at each showing. Clicks on the labels arrive through eventFilter, those on the free
 * space through the dialog's own mouse handlers, and both ways end in close().
 */
#include "app/splash_window.h"

#include "app/app_startup.h"
#include "app/main_window.h"
#include "core/my_tools.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace zel {

TFormSplash* FormSplash = nullptr;

namespace {

// Draws the picture in code, so no image resource is needed. Its width of 298 equals the window's
// fixed width. A QPixmap needs the application object to exist first.
QPixmap SplashPicture()
{
    QPixmap pm(298, 90);
    pm.fill(QColor(0, 0, 128));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("ZELMONT"));
    return pm;
}

} // namespace

QString SplashOwnerText(const QString& editionCode)
{
    // Both texts end in a space because FormCreate puts the build date straight after them.
    return editionCode == QLatin1String("DRW") ? QStringLiteral("(C) DRAVO ")
                                               : QStringLiteral("Copyright (C) DRAVO, ");
}

TFormSplash::TFormSplash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(298, 210);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 4);
    lay->setSpacing(2);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(SplashPicture());
    Image1->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignRight);
    lay->addWidget(Image1);
    lay->addWidget(Label3);
    lay->addStretch();
    lay->addWidget(Label1);
    lay->addWidget(Label2);
    lay->addWidget(Label4);
    // The labels cover most of the window, and the filter lets the dialog see their mouse events
    // before they do.
    for (QLabel* l : {Image1, Label1, Label2, Label3, Label4}) l->installEventFilter(this);
    FormCreate();
}

void TFormSplash::FormCreate()
{
    Label3->setText(LoadStr(64355));
    Label1->setText(LoadStr(kAboutVersionText) + VersionText() + u' ');
    // The stamp is cut by position: characters 0 to 9 are the date, 10 is a separator and 11 to 18
    // are the time. A change of BuildStamp's layout has to be followed here. A stamp that is too
    // short gives shorter or empty texts, not an error.
    const QString stamp = BuildStamp();
    Label2->setText(SplashOwnerText(EditionCode()) + stamp.left(10) + u' ');
    Label4->setText(stamp.mid(11, 8) + u' ');
}

void TFormSplash::FormShow()
{
    QRect r = geometry();
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    r.moveCenter(screen.center());
    // Each axis is centred on the main window only where that window is larger. With the main
    // window 1000 high at top 50, the 210 high splash goes to 50 + 395 = 445. A main window only
    // 280 wide leaves the splash centred across the screen.
    if (Form1 && Form1->isVisible()) {
        const QRect m = Form1->frameGeometry();
        if (m.height() > r.height()) r.moveTop(m.top() + (m.height() - r.height()) / 2);
        if (m.width() > r.width()) r.moveLeft(m.left() + (m.width() - r.width()) / 2);
    }
    move(r.topLeft());
}

void TFormSplash::Image1Click() { close(); }
void TFormSplash::Label1MouseDown() { close(); }

void TFormSplash::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormSplash::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormSplash::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        close();
        return;
    }
    QDialog::mouseReleaseEvent(e);
}

void TFormSplash::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        close();
        return;
    }
    QDialog::mouseDoubleClickEvent(e);
}

// Image1 and Label4 close on release, the other three labels already on press, and here any mouse
// button will do. Returning true ends the event, so the dialog's own mouse handlers do not get it
// as well.
bool TFormSplash::eventFilter(QObject* watched, QEvent* event)
{
    const auto t = event->type();
    if (watched == Image1 || watched == Label4) {
        if (t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
            Image1Click();
            return true;
        }
    } else if (watched == Label1 || watched == Label2 || watched == Label3) {
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
            Label1MouseDown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zel
