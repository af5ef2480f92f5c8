/*
 * Reads display facts from Qt's application-wide state and keeps a window's minimum size in step
 * with its title. KeepWideEnoughForTitle attaches a single TitleRoomKeeper to a window; the keeper
 * measures at once through WindowWidthForTitle, then again on events that can change the result. A
 * wait cursor lasts as long as its BusyCursor object.
 */
#include "platform/screen.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace zel {

BusyCursor::BusyCursor()
{
    // The cast gives null without an application or with a plain QCoreApplication. active_ then
    // stays false, so the destructor does not pop an override cursor that this object never
    // pushed.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        active_ = true;
    }
}

BusyCursor::~BusyCursor()
{
    if (active_) QGuiApplication::restoreOverrideCursor();
}

int ColorDepth(const QWidget* window)
{
    QScreen* s = window ? window->screen() : nullptr;
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->depth() : 0;
}

QRect DesktopRect()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect(0, 0, 1024, 768);
}

int WindowWidthForTitle(const QWidget& window, const QString& title)
{
    // Buttons the fullest end of the bar holds.
    constexpr int kButtonsAtAnEnd = 3;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics fm(font);
    const int framed = window.geometry().top() - window.frameGeometry().top();
    // Without a frame the first value is 0, so the style's height or the font's decides. A 200
    // pixel title with a 24 pixel bar needs 200 + 2 * 3 * 24 = 344.
    const int bar = std::max({framed, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                              fm.height() + 4});
    return fm.horizontalAdvance(title) + 2 * kButtonsAtAnEnd * bar;
}

namespace {

class TitleRoomKeeper final : public QObject {
public:
    explicit TitleRoomKeeper(QWidget& window) : QObject(&window), window_(window)
    {
        setObjectName(QStringLiteral("TitleRoomKeeper"));
        Keep();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (o == &window_ && (t == QEvent::WindowTitleChange || t == QEvent::FontChange || t == QEvent::StyleChange ||
                              t == QEvent::LayoutRequest || t == QEvent::Show))
            Keep();
        return false;
    }

private:
    // The least size its layout asks for, and the title's width: a least
    // size set on a window is no longer its layout's to set.
    void Keep()
    {
        const QSize layout = window_.layout() ? window_.layout()->totalMinimumSize() : QSize(0, 0);
        const QSize need(std::max(WindowWidthForTitle(window_, window_.windowTitle()), layout.width()), layout.height());
        // An unchanged need sets nothing, so a layout event caused by this call cannot start an
        // endless round.
        if (window_.minimumSize() != need) window_.setMinimumSize(need);
    }
    QWidget& window_;
};

} // namespace

void KeepWideEnoughForTitle(QWidget& window)
{
    // The object name marks a window that already has its keeper; a repeated call adds no second
    // filter.
    if (window.findChild<QObject*>(QStringLiteral("TitleRoomKeeper"), Qt::FindDirectChildrenOnly)) return;
    window.installEventFilter(new TitleRoomKeeper(window));
}

bool GetWindowAnimation() { return QApplication::isEffectEnabled(Qt::UI_General); }

void SetWindowAnimation(bool on) { QApplication::setEffectEnabled(Qt::UI_General, on); }

} // namespace zel
