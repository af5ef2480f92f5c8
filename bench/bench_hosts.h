#pragma once
// The layers above the link as the benchmarks need them: nothing is shown,
// and an engine's result (its deferred message) ends the wait for it.
#include "comm/keypad_windows.h"
#include "comm/link_control.h"
#include "comm/link_host.h"
#include "comm/online_dialogs.h"
#include "comm/session_window.h"
#include "core/globals.h"
#include "core/shell_host.h"

#include <QEventLoop>

#include <functional>

namespace zel::bench {

// The shared state of the program as a fresh start has it, for a case that
// starts its own port: one process runs every case of a bench, and what the
// case before left would otherwise be this one's start. The globals (the
// data set's type, data read and not saved, the session's state) and the
// link's time-out with the number of the last request answered: that number
// counts the requests of the port of the case before, so that the new
// port's first requests would never start their time-out and a reply that
// never comes would be waited for without end. A case that runs the
// engines resets them too (ResetEngines), once the session view is bound:
// the reset shows the session's state.
inline void StartFromFreshState()
{
    ResetGlobals();
    ResetLinkControl();
}

// The main window's side of the link; `changed` runs after every receive
// event, where the main window refreshes its link indicators.
struct QuietLinkHost : LinkHost {
    std::function<void()> changed;
    bool MainWindowExists() const override { return true; }
    bool LocalWaitDialogShowing() const override { return false; }
    void LinkIndicatorsChanged() override
    {
        if (changed) changed();
    }
    bool OpenDataFile(const QString&) override { return false; }
    void RefreshAfterLoad() override {}
    void CloseLocalWaitDialog() override {}
    void ModemLinkClosed() override {}
    void WriteCommand() override {}
    void EventListChanged() override {}
    int ChooseMatchingDataFile(uint8_t, const QString&, const QString&) override { return -1; }
    void BringUpSessionWindow() override {}
    void LinkTimeoutStopped() override {}
    void ShowWriteTable() override {}
    void StepWriteTest() override {}
};

// The on-line windows as the program's wiring binds them, bound while this
// lives: no form exists, so nothing shows and no question is asked.
struct QuietOnlineWindows {
    OnlineDialogForms dialogs;
    KeypadWindows keypads;
    SessionWindowView session;
    QuietOnlineWindows()
    {
        BindOnlineDialogs(&dialogs);
        BindKeypadViews(&keypads);
        BindSessionView(&session);
    }
    ~QuietOnlineWindows()
    {
        BindOnlineDialogs(nullptr);
        BindKeypadViews(nullptr);
        BindSessionView(nullptr);
    }
    QuietOnlineWindows(const QuietOnlineWindows&) = delete;
    QuietOnlineWindows& operator=(const QuietOnlineWindows&) = delete;
};

// The shell's side: the deferred message of an engine's result quits `loop`.
struct ResultShell : ShellHost {
    QEventLoop* loop = nullptr;
    void ShowDeferredMessage() override
    {
        if (loop) loop->quit();
    }
    bool SaveOpenDataSet() override { return true; }
    void DefinitionLoaded() override {}
    QString StatusVersionText() const override { return {}; }
    void ShowModemList() override {}
    QString AskOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    void RefreshAfterLoad() override {}
    void ModuleWindowActivated(const QString&) override {}
};

} // namespace zel::bench
