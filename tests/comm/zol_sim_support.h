#pragma once
// The Zol panel simulator played in-process behind a memory link: every
// request the program's Zol engines send is answered by the simulated panel
// when the test runs the exchange.
#include "comm/daxhalk_frames.h"
#include "comm/engines.h"
#include "comm/link_control.h"
#include "comm/link_port.h"
#include "comm/zol_frame_protocol.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/param_dictionary.h"
#include "events/event_files.h"
#include "serial_test_support.h"
#include "test_support.h"
#include "sim/sim_profile.h"
#include "sim/zol_frame_device.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace zel::test {

class ZolEngine : public SerialFixture {
protected:
    ZolEngine() : device(Options()) {}
    static sim::ZolDeviceOptions Options()
    {
        sim::ZolDeviceOptions o;
        QString why;
        EXPECT_TRUE(sim::LoadZolRows(sim::DefaultProfilePath(), &o.rows, &why)) << qPrintable(why);
        o.version = 8;
        o.seed = 3;
        return o;
    }
    void SetUp() override
    {
        SerialFixture::SetUp();
        BuildZolParamTable();
        SetActiveLink(&link);
        link.OnReceive = [](MemoryLinkPort&) { HandleZolSessionReply(); };
        shell->out = &shown;
        PanelType = 80;
        ZolVersion = 8;
        LinkKind = 3;
        LocalSession = true;
        CommState = csSessionIdle;
        ASSERT_TRUE(dir.isValid());
        DataDirectory = dir.path() + u'/';
    }
    void TearDown() override
    {
        SetActiveLink(port.get());
        DataDirectory.clear();
        EventList.clear();
        SerialFixture::TearDown();
    }
    QString Command(const QString& line)
    {
        QString answer;
        QByteArray send;
        EXPECT_TRUE(device.OnCommand(line.split(u' ', Qt::SkipEmptyParts), &answer, &send)) << qPrintable(line);
        return answer;
    }
    // Every request the engine sends is answered by the panel (through
    // `alter` when set) until the engine sends no more; then the end pause
    // of the operation runs out.
    void Run()
    {
        Answer();
        EXPECT_TRUE(WaitFor([] { return !SessionPauseRunning(); }));
    }
    // The same without waiting for the end pause.
    void Answer()
    {
        for (int guard = 0; handled < link.Sent().size() && guard < 500; ++guard) {
            QByteArray reply = device.OnBytes(link.Sent()[handled++]);
            if (alter) alter(reply);
            if (!reply.isEmpty()) link.Feed(reply);
        }
    }
    void Read(int unit)
    {
        CommState = csSessionRead;
        SendZolReadRequest(unit);
        Run();
    }
    void Write(int unit)
    {
        CommState = csSessionWrite;
        SendZolWriteRequest(unit);
        Run();
    }
    // The block numbers of the requests sent so far, from the trace.
    QList<int> Requested(const char* prefix) const
    {
        QList<int> nbs;
        const QString p = QString::fromLatin1(prefix);
        for (const QString& l : TraceLines())
            if (l.startsWith(p)) nbs << l.mid(p.size()).toInt();
        return nbs;
    }
    QByteArray PanelMemory(int from, int n) const { return device.Image().mid(from, n); }
    QByteArray Image(int from, int n) const
    {
        return QByteArray(reinterpret_cast<const char*>(PanelData.data()) + from, n);
    }

    sim::ZolFrameDevice device;
    MemoryLinkPort link;
    size_t handled = 0;
    std::function<void(QByteArray&)> alter;
    QString shown;
    QTemporaryDir dir;
};

} // namespace zel::test
