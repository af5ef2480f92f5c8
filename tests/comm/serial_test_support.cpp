#include "serial_test_support.h"

#include "comm/engines.h"
#include "comm/link_client.h"
#include "core/editor_services.h"

#include <cerrno>
#include <ctime>


namespace zel::test {

int EngineCalls(const QString& call)
{
    const QString prefix = QStringLiteral("engine not built: ") + call;
    int n = 0;
    // With arguments given, "Foo(1)" matches as a prefix. A bare "Foo" also needs "(" right after
    // it, so "FooBar(1)" isn't counted.
    for (const auto& l : TraceLines())
        if (l.startsWith(prefix) && (call.endsWith(u')') || (l.size() > prefix.size() && l.at(prefix.size()) == u'('))) ++n;
    return n;
}

QString LastEngineCall()
{
    const QString prefix = QStringLiteral("engine not built: ");
    const QStringList lines = TraceLines();
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (it->startsWith(prefix)) return it->mid(prefix.size());
    return {};
}

void SerialFixture::SetUp()
{
    ResetGlobals();
    ResetConfig();
    ResetEngines();
    ResetEditorServices();
    ResetLinkControl();
    ClearTrace();
    PendingErrorMessage.clear();
    PendingInfoMessage.clear();
    BindLinkHost(&host);
    BindEditorLink(&editors);
    BindModuleLink(&modules);
    shell = std::make_unique<DeferredCapture>();
    port = std::make_unique<TSerialPort>();
    SerialPort = port.get();
    SetActiveLink(port.get());
}

void SerialFixture::TearDown()
{
    EXPECT_EQ(TheLinkClient(), nullptr) << "a window the test made still owns the link";
    SetDevicePathResolver({});
    port.reset();
    SerialPort = nullptr;
    SetActiveLink(nullptr);
    ResetEngines();
    ResetLinkControl();
    shell.reset();
    BindLinkHost(nullptr);
    BindEditorLink(nullptr);
    BindModuleLink(nullptr);
    ResetSharedState();
}

void SerialFixture::UsePort(const QString& devicePath, int speed, int parity)
{
    // The record holds setting codes, not plain values: the simulator reports speed 4 with data
    // bits 4 as "4800 8N1".
    ComDevicePaths[0] = devicePath;
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    RsPortSettings.Speed = uint8_t(speed);
    RsPortSettings.Parity = uint8_t(parity);
    RsPortSettings.DataBits = 4;
    RsPortSettings.StopBits = 0;
    RsPortSettings.DTR = 1;
    RsPortSettings.RTS = 1;
}

} // namespace zel::test
