#include "sim/echo_device.h"
#include "sim/halk_rs_device.h"

namespace zel::sim {

std::unique_ptr<Device> MakeDevice(const QString& name)
{
    if (name == QLatin1String("echo")) return std::make_unique<EchoDevice>();
    if (name == QLatin1String("halk-rs")) return std::make_unique<HalkRsDevice>();
    return nullptr;
}

QStringList DeviceNames()
{
    return {QStringLiteral("echo"), QStringLiteral("halk-rs")};
}

} // namespace zel::sim
