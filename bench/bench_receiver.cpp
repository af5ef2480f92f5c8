// The radio receiver link (comm/receiver_link.h) on the program's serial
// link against the receiver simulator (zelmont_sim --device receiver, 1200
// baud 8N1): a full read of a list of 40 remotes (entry 0, the 40 remotes,
// the empty entry that ends the list) and a full write of the 40 changed
// remotes, each checked by its echo. Counters read_ratio_to_budget and
// write_ratio_to_budget: the time against the wire time of the exchange's
// characters (10 bits each at 1200 baud: 5 + 10 per read, 11 + 10 per
// write) plus the 50 ms the transmit thread waits before every request and
// the 100 ms pause before the end text of each transfer; the limit is 1.03.
#include "bench_hosts.h"
#include "bench_main.h"
#include "sim_client.h"

#include "comm/link_client.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/receiver_link.h"
#include "comm/serial_port.h"
#include "core/config.h"
#include "core/deferred_messages.h"
#include "core/globals.h"
#include "core/shell_host.h"
#include "core/users.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace zel;

constexpr int kRemotes = 40;

// The receiver window's part: the link's client, nothing shown.
struct BenchReceiverClient : LinkClient, ReceiverView {
    std::unique_ptr<ReceiverLink> link;
    BenchReceiverClient() : link(std::make_unique<ReceiverLink>(*this)) {}
    void ReceiveLinkBytes() override
    {
        LinkPort* port = ActiveLink();
        do link->ReceiveReceiverFrame();
        while (port && port->RxAvailable() >= kReceiverReplySize);
    }
    bool LinkTimedOut() override { return link->LinkTimedOut(); }
    void FillRemoteGrid() override {}
    void FillChannelGrid() override {}
    void FillChannelModes() override {}
    void SetTraceLabel1(const QString&) override {}
    void SetTraceLabel2(const QString&) override {}
    void SetTransferButtonsEnabled(bool, bool) override {}
    QString NameForRecord(int n) const override { return DefaultRemoteName(RemoteTable[size_t(n)]); }
};

bool WaitForResult(bench::ResultShell& shell)
{
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    shell.loop = &loop;
    if (PendingInfoMessage.isEmpty() && PendingErrorMessage.isEmpty()) loop.exec();
    shell.loop = nullptr;
    return !PendingInfoMessage.isEmpty() && PendingErrorMessage.isEmpty();
}

void BM_ReceiverReadAndWrite(benchmark::State& state)
{
    bench::SimClient sim({QStringLiteral("--device"), QStringLiteral("receiver")});
    if (sim.Slave().isEmpty()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    sim.Command(QStringLiteral("channels 4"), QStringLiteral("OK "));
    sim.Command(QStringLiteral("fill %1").arg(kRemotes), QStringLiteral("OK "));
    bench::QuietLinkHost host;
    BindLinkHost(&host);
    bench::ResultShell shell;
    BindShellHost(&shell);
    LoggedUser = 1;
    UserTable[1].Rights = rtAll;
    TSerialPort port;
    SerialPort = &port;
    SetActiveLink(&port);
    ComDevicePaths[0] = sim.Slave();
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = 2;
    RsPortSettings.Parity = 0;
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    OpenLink(RsPortSettings, false);
    if (!RsPortSettings.Open) {
        state.SkipWithError("port did not open");
        return;
    }
    BenchReceiverClient client;
    RegisterLinkClient(&client);
    constexpr double kChar = 10.0 / 1200, kSendPause = 0.050;
    constexpr double kEndPause = kReceiverEndPauseMs / 1000.0;
    const double readBudget = (kRemotes + 2) * ((5 + 10) * kChar + kSendPause) + kEndPause;
    const double writeBudget = kRemotes * ((11 + 10) * kChar + kSendPause) + kEndPause;
    double readRatio = 0, writeRatio = 0;
    bool ok = true;
    for (auto _ : state) {
        ResetRemoteTable();
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        QElapsedTimer t;
        t.start();
        client.link->BitBtnOdczytClick();
        ok = WaitForResult(shell) && client.link->CountWithSerial() == kRemotes && ok;
        const double read = t.nsecsElapsed() / 1e9;

        for (int n = 1; n <= kRemotes; ++n) {
            RemoteTable[size_t(n)].Entry[0] = uint8_t((RemoteTable[size_t(n)].Entry[0] & 0x0F) | 0x30);
            RemoteTable[size_t(n)].InSync = false;
        }
        PendingInfoMessage.clear();
        t.restart();
        client.link->BitBtnZapisClick();
        ok = WaitForResult(shell) && client.link->CountUnsynced() == 0 && ok;
        const double write = t.nsecsElapsed() / 1e9;
        readRatio = read / readBudget;
        writeRatio = write / writeBudget;
        state.SetIterationTime(read + write);
    }
    const QString entry = sim.Command(QStringLiteral("entry %1").arg(kRemotes), QStringLiteral("ENTRY "));
    ok = ok && entry.section(u' ', 2, 2).toInt(nullptr, 16) >= 0x30;
    std::fprintf(stderr, "receiver: read %.3f s (budget %.3f s, ratio %.4f), write %.3f s (budget %.3f s, ratio %.4f)\n",
                 readRatio * readBudget, readBudget, readRatio, writeRatio * writeBudget, writeBudget, writeRatio);
    state.counters["read_ratio_to_budget"] = readRatio;
    state.counters["write_ratio_to_budget"] = writeRatio;
    UnregisterLinkClient(&client);
    CloseLink(RsPortSettings);
    SetActiveLink(nullptr);
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    BindShellHost(nullptr);
    ResetLinkControl();
    if (!ok) state.SkipWithError("a transfer did not complete");
    else if (readRatio > 1.03 || writeRatio > 1.03) state.SkipWithError("slower than 1.03 times the budget");
}
BENCHMARK(BM_ReceiverReadAndWrite)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return zel::bench::RunBenchmarks(&argc, argv);
}
