#pragma once
// The Halk RS-232 engines over the in-process link: the engines' requests
// are collected, the panel's replies fed into the ring and handed to the
// receive handler of the state, as the serial dispatch does.
#include "comm/engines.h"
#include "comm/halk_rs_online.h"
#include "comm/halk_rs_protocol.h"
#include "comm/link_port.h"
#include "comm/online_dialogs.h"
#include "comm/online_requests.h"
#include "core/definition_files.h"
#include "serial_test_support.h"

#include <gtest/gtest.h>

namespace zel::test {

inline QByteArray RsHeader(char digit) { return QByteArray("\x01OK.PCF", 7) + digit + '\r'; }
// A read reply of a block with its data and check byte.
inline QByteArray RsReadReply(char digit, const QByteArray& data256)
{
    return RsHeader(digit) + data256 + char(XorOf(data256));
}
inline QByteArray Block(uint8_t fill)
{
    QByteArray b(256, char(fill));
    return b;
}

class HalkRsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        ResetConfig();
        ResetEngines();
        ResetLinkControl();
        ClearTrace();
        PendingErrorMessage.clear();
        PendingInfoMessage.clear();
        BindLinkHost(&host);
        shell = std::make_unique<DeferredCapture>();
        SetActiveLink(&link);
        ASSERT_TRUE(LoadPanelDefinition(6));
        shell->deferredShown = 0;
    }
    void TearDown() override
    {
        SetActiveLink(nullptr);
        ResetEngines();
        ResetLinkControl();
        shell.reset();
        BindLinkHost(nullptr);
        ResetConfig();
        ResetGlobals();
    }
    // The panel answers: the bytes arrive and the handler of the state runs.
    void Reply(const QByteArray& bytes)
    {
        link.Ring().Append(bytes);
        if (link.RxAvailable() <= 2) return;
        if (windows.dialogs.RsConnectionDialogShowing()) {
            ReceiveRsOnlineReply(); // the dialog takes every reply
            return;
        }
        switch (CommState) {
        case csRsRead: case csRsEvents: ReceiveRsReadReply(); break;
        case csRsWrite: ReceiveRsWriteReply(); break;
        case csRsOnline: ReceiveRsOnlineReply(); break;
        default: break;
        }
    }
    QByteArray Sent() const { return link.LastSent(); }
    int SentCount() const { return int(link.Sent().size()); }
    MemoryLinkPort link;
    TestLinkHost host;
    BoundModuleLink modules;
    BoundOnlineWindows windows;
    std::unique_ptr<DeferredCapture> shell;
};

} // namespace zel::test
