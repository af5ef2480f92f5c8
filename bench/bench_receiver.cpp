// The radio receiver link (comm/receiver_link.h) on the program's serial
// link against the receiver simulator (zelmont_sim --device receiver, 1200
// baud 8N1, its bytes moved one by one, as a receiver on a plain serial
// port sends them): a full read of a list of 40 remotes (entry 0, the 40
// remotes, the empty entry that ends the list) and a full write of the 40
// changed remotes, each checked by its echo. Each transfer is scored twice
// against the wire time of its characters (10 bits each at 1200 baud: 5 +
// 10 per read, 11 + 10 per write) and the 50 ms the transmit thread waits
// before every request:
//  - read_exchanges_ratio, write_exchanges_ratio: the exchanges alone, from
//    the first request to the last reply taken;
//  - read_ratio_to_budget, write_ratio_to_budget: the whole transfer, to its
//    end text, with the 100 ms pause before that text in the budget.
// The limit is 1.03 for each.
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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

using namespace zel;

constexpr int kRemotes = 40;

// The receiver window's part: the link's client, nothing shown. It notes
// when the last reply was taken.
struct BenchReceiverClient : LinkClient, ReceiverView {
    std::unique_ptr<ReceiverLink> link;
    QElapsedTimer clock;
    qint64 lastReplyNs = 0;
    BenchReceiverClient() : link(std::make_unique<ReceiverLink>(*this)) { clock.start(); }
    void ReceiveLinkBytes() override
    {
        LinkPort* port = ActiveLink();
        const int before = link->RepliesSeen();
        do link->ReceiveReceiverFrame();
        while (port && port->RxAvailable() >= kReceiverReplySize);
        if (link->RepliesSeen() != before) lastReplyNs = clock.nsecsElapsed();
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
    bench::SimClient sim({QStringLiteral("--device"), QStringLiteral("receiver"), QStringLiteral("--group"), QStringLiteral("0")});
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
    const double readExchanges = (kRemotes + 2) * ((5 + 10) * kChar + kSendPause);
    const double writeExchanges = kRemotes * ((11 + 10) * kChar + kSendPause);
    const double readBudget = readExchanges + kEndPause;
    const double writeBudget = writeExchanges + kEndPause;
    double read = 0, write = 0, readAlone = 0, writeAlone = 0;
    bool ok = true;
    // One transfer: its whole time and its exchanges' (start to last reply).
    const auto run = [&](const std::function<void()>& start, double* whole, double* exchanges) {
        PendingInfoMessage.clear();
        PendingErrorMessage.clear();
        const qint64 from = client.clock.nsecsElapsed();
        client.lastReplyNs = from;
        start();
        const bool done = WaitForResult(shell);
        *whole = (client.clock.nsecsElapsed() - from) / 1e9;
        *exchanges = (client.lastReplyNs - from) / 1e9;
        return done;
    };
    for (auto _ : state) {
        ResetRemoteTable();
        ok = run([&] { client.link->BitBtnOdczytClick(); }, &read, &readAlone) &&
             client.link->CountWithSerial() == kRemotes && ok;
        for (int n = 1; n <= kRemotes; ++n) {
            RemoteTable[size_t(n)].Entry[0] = uint8_t((RemoteTable[size_t(n)].Entry[0] & 0x0F) | 0x30);
            RemoteTable[size_t(n)].InSync = false;
        }
        ok = run([&] { client.link->BitBtnZapisClick(); }, &write, &writeAlone) && client.link->CountUnsynced() == 0 &&
             ok;
        state.SetIterationTime(read + write);
    }
    const QString entry = sim.Command(QStringLiteral("entry %1").arg(kRemotes), QStringLiteral("ENTRY "));
    ok = ok && entry.section(u' ', 2, 2).toInt(nullptr, 16) >= 0x30;
    const double ratios[] = {readAlone / readExchanges, read / readBudget, writeAlone / writeExchanges,
                             write / writeBudget};
    std::fprintf(stderr,
                 "receiver read: exchanges %.3f s (wire and pauses %.3f s, ratio %.4f), whole %.3f s (budget %.3f s, "
                 "ratio %.4f)\n",
                 readAlone, readExchanges, ratios[0], read, readBudget, ratios[1]);
    std::fprintf(stderr,
                 "receiver write: exchanges %.3f s (wire and pauses %.3f s, ratio %.4f), whole %.3f s (budget %.3f s, "
                 "ratio %.4f)\n",
                 writeAlone, writeExchanges, ratios[2], write, writeBudget, ratios[3]);
    state.counters["read_exchanges_ratio"] = ratios[0];
    state.counters["read_ratio_to_budget"] = ratios[1];
    state.counters["write_exchanges_ratio"] = ratios[2];
    state.counters["write_ratio_to_budget"] = ratios[3];
    UnregisterLinkClient(&client);
    CloseLink(RsPortSettings);
    SetActiveLink(nullptr);
    SerialPort = nullptr;
    BindLinkHost(nullptr);
    BindShellHost(nullptr);
    ResetLinkControl();
    if (!ok) state.SkipWithError("a transfer did not complete");
    else if (std::any_of(std::begin(ratios), std::end(ratios), [](double r) { return r > 1.03; }))
        state.SkipWithError("slower than 1.03 times the wire time and the prescribed pauses");
}
BENCHMARK(BM_ReceiverReadAndWrite)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return zel::bench::RunBenchmarks(&argc, argv);
}
