#include "test_hygiene.h"

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/users.h"
#include "platform/registry.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zel {
// Compared here only (internal linkage), found by the array comparisons.
static bool operator==(const PortSettings& a, const PortSettings& b) { return a.ToBytes() == b.ToBytes(); }
static bool operator==(const ProgramUser& a, const ProgramUser& b)
{
    return a.Password == b.Password && a.Name == b.Name && a.Rights == b.Rights;
}
} // namespace zel

namespace zel::test {

// One piece of shared state a test may change but must put back: its value
// at a fresh start, a test for a change and the way back.
struct Watched {
    const char* name;
    std::function<bool()> changed;
    std::function<void()> restore;
};

// The settings file's values, key by key (none when there is no file).
struct StoredSettings : QMap<QString, QVariant> {};

namespace {

QString Describe(const QObject* o)
{
    return QString::fromLatin1(o->metaObject()->className()) + u'(' + o->objectName() + u')';
}

void CollectRunningTimers(QObject* o, QStringList& out)
{
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && !dispatcher->registeredTimers(o).isEmpty()) out << QStringLiteral("a running timer on ") + Describe(o);
    for (QObject* child : o->children()) CollectRunningTimers(child, out);
}

// Swallows the calls queued on the main thread (QTimer::singleShot with no
// object of the test to die with), so that they cannot run inside the next test.
class QueuedCallCatcher : public QObject {
public:
    int caught = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MetaCall) return false;
        ++caught;
        return true;
    }
};


template <class T>
Watched Watch(const char* name, T& value)
{
    auto start = std::make_shared<T>(value);
    return {name, [&value, start] { return !(value == *start); }, [&value, start] { value = *start; }};
}

std::vector<Watched> SharedState()
{
    return {
        Watch("PanelData", PanelData),
        Watch("PanelDataCopy", PanelDataCopy),
        Watch("LcdData", LcdData),
        Watch("InfoText", InfoText),
        Watch("PanelType", PanelType),
        Watch("ZolVersion", ZolVersion),
        Watch("CommState", CommState),
        Watch("LocalSession", LocalSession),
        Watch("LoggedUser", LoggedUser),
        Watch("ServiceMode", ServiceMode),
        Watch("DataFileKey", DataFileKey),
        Watch("DataFileName", DataFileName),
        Watch("ExternalDataFolder", ExternalDataFolder),
        Watch("EventFileName", EventFileName),
        Watch("UnsavedRead", UnsavedRead),
        Watch("UnsavedKeypadRead", UnsavedKeypadRead),
        Watch("WriteRequested", WriteRequested),
        Watch("SessionConnected", SessionConnected),
        Watch("ProposeNewCodes", ProposeNewCodes),
        Watch("PendingInfoMessage", PendingInfoMessage),
        Watch("PendingErrorMessage", PendingErrorMessage),
        Watch("RsPortSettings", RsPortSettings),
        Watch("ModemPortSettings", ModemPortSettings),
        Watch("ComDevicePaths", ComDevicePaths),
        Watch("DataDirectory", DataDirectory),
        Watch("RecentFiles", RecentFiles),
        Watch("UserTable", UserTable),
        Watch("FormDn", FormDn),
        Watch("FormZol", FormZol),
        Watch("FormDax", FormDax),
        Watch("FormRadio", FormRadio),
        Watch("FormTrevo", FormTrevo),
        Watch("FormRbz", FormRbz),
    };
}

// The mouse buttons a test left held down (QTest keeps its own count of
// them beside the application's).
Qt::MouseButtons HeldMouseButtons() { return QGuiApplication::mouseButtons() | QTestPrivate::qtestMouseButtons; }

// Each held button let go, so that the next test's mouse moves as a
// user's: with a button held a move is a drag and enters no widget.
void ReleaseHeldMouseButtons()
{
    const Qt::MouseButtons held = HeldMouseButtons();
    if (held == Qt::NoButton) return;
    QWidget anywhere;
    anywhere.setAttribute(Qt::WA_DontShowOnScreen);
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held & b) QTest::mouseRelease(&anywhere, b);
}

void StopRunningTimers(QObject* o)
{
    if (auto* t = qobject_cast<QTimer*>(o)) t->stop();
    else if (auto* dispatcher = QAbstractEventDispatcher::instance(); dispatcher && !dispatcher->registeredTimers(o).isEmpty())
        dispatcher->unregisterTimers(o); // a single-shot call of QTimer, or an object's own timer
    for (QObject* child : o->children()) StopRunningTimers(child);
}

std::vector<Watched> FreshState()
{
    ResetGlobals();
    ResetConfig();
    ResetUsers();
    ResetEditorServices();
    return SharedState();
}

StoredSettings ReadStoredSettings()
{
    StoredSettings values;
    if (!QFile::exists(Registry::FilePath())) return values;
    const QSettings file(Registry::FilePath(), QSettings::IniFormat);
    for (const QString& key : file.allKeys()) values.insert(key, file.value(key));
    return values;
}

// The settings file put back as the test found it. The program stores what
// it keeps across starts as it runs and as it closes (the windows'
// placements and grid column widths, the configuration), and a later start
// reads it back by design: a placement one test left would be restored in
// the windows of the next. The configuration that the real closing stores
// holds the device paths of the simulators' pseudo-terminals too; those
// paths are gone with the simulators and their numbers come back to other
// simulators, of this program or of a test program running beside it, so
// a later start's idle work would open a stranger's terminal. The next test
// starts with the settings of a fresh start.
void PutStoredSettingsBack(const StoredSettings& start)
{
    const StoredSettings now = ReadStoredSettings();
    if (now == start) return;
    QSettings file(Registry::FilePath(), QSettings::IniFormat);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!start.contains(it.key())) file.remove(it.key());
    for (auto it = start.cbegin(); it != start.cend(); ++it)
        if (now.value(it.key()) != it.value()) file.setValue(it.key(), it.value());
    file.sync();
}

class TestHygiene : public ::testing::EmptyTestEventListener {
    // Runs after the test's fixture is gone: whatever is found now outlived it.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const QStringList left = check_.Find();
        if (!left.isEmpty()) {
            ADD_FAILURE() << "the test left behind: " << left.join(QStringLiteral("; ")).toStdString();
            // The next test starts clean all the same: one fault, one failure.
            check_.Clear();
        }
        // After the windows went: closing them stores their placements.
        check_.PutSettingsBack();
    }
    LeftoverCheck check_;
};

} // namespace

LeftoverCheck::LeftoverCheck()
    : state_(std::make_unique<std::vector<Watched>>(FreshState())),
      settings_(std::make_unique<StoredSettings>(ReadStoredSettings()))
{
}
LeftoverCheck::~LeftoverCheck() = default;

QStringList LeftoverCheck::Find()
{
    // Windows closed with deleteLater go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList left;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        left << QStringLiteral("a window ") + Describe(w) + (w->isVisible() ? QStringLiteral(", shown") : QString());
    CollectRunningTimers(qApp, left);
    CollectRunningTimers(QThread::currentThread(), left);
    for (QWidget* w : windows) CollectRunningTimers(w, left);

    QueuedCallCatcher catcher;
    QThread::currentThread()->installEventFilter(&catcher);
    QCoreApplication::sendPostedEvents(QThread::currentThread(), QEvent::MetaCall);
    QThread::currentThread()->removeEventFilter(&catcher);
    if (catcher.caught)
        left << QString::number(catcher.caught) + QStringLiteral(" queued call(s) that no object of the test owned");

    for (const Watched& w : *state_)
        if (w.changed()) left << QStringLiteral("the shared state %1 changed").arg(QLatin1String(w.name));
    if (HeldMouseButtons() != Qt::NoButton) left << QStringLiteral("a mouse button held down");
    return left;
}

void LeftoverCheck::Clear()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    StopRunningTimers(qApp);
    StopRunningTimers(QThread::currentThread());
    for (QWidget* w : windows) StopRunningTimers(w);
    qDeleteAll(windows);
    for (const Watched& w : *state_) w.restore();
    ReleaseHeldMouseButtons();
}

void LeftoverCheck::PutSettingsBack() { PutStoredSettingsBack(*settings_); }

void InstallTestHygiene() { ::testing::UnitTest::GetInstance()->listeners().Append(new TestHygiene); }

} // namespace zel::test
