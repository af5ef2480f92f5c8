#pragma once
// Shared set-up of the serial tests: fresh globals, configuration, trace and
// the program's serial link, with a stand-in for the main window above it
// (the pseudo-terminal pair and the waiting are test_support.h).
#include "comm/link_control.h"
#include "comm/editor_link.h"
#include "comm/link_host.h"
#include "comm/keypad_windows.h"
#include "comm/module_link.h"
#include "comm/online_dialogs.h"
#include "comm/session_window.h"
#include "test_support.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/link_trace.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace zel::test {

// What the engines' entry points (comm/engines.h) were asked, read back from
// the trace lines an engine that is not built writes: the count of calls
// "Name(arguments)" (or of every call of a name), and the last call.
int EngineCalls(const QString& call);
QString LastEngineCall();

// Stand-ins for the layers above the serial link (the program's wiring binds
// the real ones): each records what the link asks of it.
struct TestLinkHost : LinkHost {
    bool mainWindow = true;
    bool localWait = false;
    int indicatorChanges = 0;
    bool MainWindowExists() const override { return mainWindow; }
    bool LocalWaitDialogShowing() const override { return localWait; }
    void LinkIndicatorsChanged() override { ++indicatorChanges; }
    QStringList opened;
    int refreshes = 0;
    bool OpenDataFile(const QString& path) override
    {
        opened << path;
        return true;
    }
    void RefreshAfterLoad() override { ++refreshes; }
    int waitClosed = 0, modemClosed = 0;
    void CloseLocalWaitDialog() override { ++waitClosed; }
    void ModemLinkClosed() override { ++modemClosed; }
    int writes = 0;
    void WriteCommand() override { ++writes; }
    int eventListChanges = 0, sessionWindowRaised = 0, timeoutStops = 0, writeTables = 0, writeTestSteps = 0;
    void EventListChanged() override { ++eventListChanges; }
    // The data-file choice: the asked identifiers kept, the index answered.
    QStringList choiceAsked;
    int choiceAnswer = -1;
    int ChooseMatchingDataFile(uint8_t type, const QString& panelCode, const QString& computerCode) override
    {
        choiceAsked << QStringLiteral("%1 %2 %3").arg(type).arg(panelCode, computerCode);
        return choiceAnswer;
    }
    void BringUpSessionWindow() override { ++sessionWindowRaised; }
    void LinkTimeoutStopped() override { ++timeoutStops; }
    void ShowWriteTable() override { ++writeTables; }
    void StepWriteTest() override { ++writeTestSteps; }
};
struct TestEditorLink : EditorLink {
    QStringList calls;
    void HandleLcdReply() override { calls << QStringLiteral("reply"); }
    void SendLcdReadRequest(uint16_t a) override { calls << QStringLiteral("read %1").arg(a); }
    void SendLcdWriteRequest(uint16_t a) override { calls << QStringLiteral("write %1").arg(a); }
};
struct TestModuleLink : ModuleLink {
    bool newRemoteDialog = false;
    QStringList samples;
    int scrolled = 0;
    bool NewRemoteDialogShowing() const override { return newRemoteDialog; }
    void AddLevelSample(int series, int value, bool newSeries, bool marker) override
    {
        samples << QStringLiteral("%1 %2 %3 %4").arg(series).arg(value).arg(int(newSeries)).arg(int(marker));
    }
    void ScrollLevelChart(int n) override { scrolled += n; }
    int gsmOpenings = 0;
    void GsmLinkOpening() override { ++gsmOpenings; }
    std::vector<RemoteNameEntry> RemoteNameList() const override { return {}; }
};

// The module link's stand-in, bound while it lives: for the tests of the
// engines and the time-out that call it without the whole serial fixture.
struct BoundModuleLink : TestModuleLink {
    BoundModuleLink() { BindModuleLink(this); }
    ~BoundModuleLink() override { BindModuleLink(nullptr); }
    BoundModuleLink(const BoundModuleLink&) = delete;
    BoundModuleLink& operator=(const BoundModuleLink&) = delete;
};

// The on-line operation's windows as the program's wiring binds them (the
// dialogs, the keypads and the session window, each reached while its
// permanent form exists), bound while this lives: for the engines' tests,
// which make the forms they look at or none.
struct BoundOnlineWindows {
    OnlineDialogForms dialogs;
    KeypadWindows keypads;
    SessionWindowView session;
    BoundOnlineWindows()
    {
        BindOnlineDialogs(&dialogs);
        BindKeypadViews(&keypads);
        BindSessionView(&session);
    }
    ~BoundOnlineWindows()
    {
        BindOnlineDialogs(nullptr);
        BindKeypadViews(nullptr);
        BindSessionView(nullptr);
    }
    BoundOnlineWindows(const BoundOnlineWindows&) = delete;
    BoundOnlineWindows& operator=(const BoundOnlineWindows&) = delete;
};

// The shell's stand-in that keeps the error text of a deferred message as
// the main window would show it.
struct DeferredCapture : TestShellHost {
    QString* out = nullptr;
    void ShowDeferredMessage() override
    {
        ++deferredShown;
        if (out) *out = PendingErrorMessage;
    }
};


// Fresh state for every serial test, the program's serial link, and the
// stand-ins bound above it.
class SerialFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // RS-232 record on Com1 pointing at the path, 8 data bits, 1 stop bit.
    void UsePort(const QString& devicePath, int speed = 4, int parity = 2);
    std::unique_ptr<TSerialPort> port;
    TestLinkHost host;
    TestEditorLink editors;
    TestModuleLink modules;
    BoundOnlineWindows windows;
    std::unique_ptr<DeferredCapture> shell;
};

} // namespace zel::test
