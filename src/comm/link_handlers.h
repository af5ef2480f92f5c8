#pragma once
// Handlers the serial link calls into units that own them: the protocol
// engines, the session window, the keypads and the main window. Each owner
// registers its routine here at start-up (LinkHandlers().X = ...); a routine
// not registered is skipped (a query answers its default). The module
// windows and the LCD keypad link are reached through core/editor_services.h.
#include <QString>
#include <functional>

namespace zel {

struct LinkHandlerTable {
    // Receive dispatch by CommState.
    std::function<void()> ReceiveRsReadReply;    // 1, 3
    std::function<void()> ReceiveRsWriteReply;   // 2
    std::function<void()> ReceiveRsOnlineReply;  // 5, and while TFormRsCon shows
    std::function<void()> InitModemStep;         // 8, 9 with LinkKind 1
    std::function<void()> HandleModemReply;      // 8, 9 with LinkKind 2
    std::function<void()> HandleSessionReply;    // 8, 9 with LinkKind 3; 10, 11, 13
    std::function<void()> HandleZolSessionReply; // the same for PanelType 80
    std::function<void()> HandlePanelHeader;     // 15
    // The session window: its initialisation step (its tag) and ModemState.
    std::function<int()> ModemInitStep;
    std::function<void(int)> SetModemState;
    // The session window's log (its memo).
    std::function<void(const QString&)> SessionLog;

    // Windows that take the input first or stop the time-out.
    std::function<bool()> RsConDialogShowing;     // TFormRsCon
    std::function<bool()> LocalWaitDialogShowing; // the main window's LocalWaitDialog
    std::function<bool()> NewRemoteDialogShowing; // TFormNewPlt

    // Repetitions of the response time-out.
    std::function<void()> SendDisconnect;
    std::function<void(int block)> SendRsReadRequest;
    std::function<void(int block)> SendRsWriteBlock;
    std::function<void(int zone)> SendRsOnlineRequest;
    std::function<void()> HandleModemTimeout;
    std::function<void(int block)> SendZolReadRequest;
    std::function<void(int block)> SendZolWriteRequest;
    std::function<void(int window, int unit)> SendModemReadRequest;
    std::function<void(int window)> SendModemWriteRequest;
    std::function<void()> ZolOnlinePoll;
    std::function<void(int zone)> SendModemOnlineRequest;
    std::function<int()> HalkCurrentZone; // the Halk keypad's CurrentZone
    std::function<int()> DaxCurrentZone;  // the Dax keypad's current zone

    // The main window.
    std::function<bool()> MainWindowExists; // default: yes
    std::function<bool()> WriteRequested;   // default: no
    std::function<int()> ProgressBlocks;    // default: no limit
    // LinkIndicators changed: repaint the gauges and the status-bar panel.
    std::function<void()> LinkIndicatorsChanged;
    // TFormTesty's StaticText2 emptied by StopLinkTimeout.
    std::function<void()> ClearTimerStatus;
};

LinkHandlerTable& LinkHandlers();
void ResetLinkHandlers(); // tests

} // namespace zel
