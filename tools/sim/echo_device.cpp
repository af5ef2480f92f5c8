#include "sim/echo_device.h"

namespace zel::sim {

std::unique_ptr<Device> MakeDevice(const QString& name)
{
    if (name == QLatin1String("echo")) return std::make_unique<EchoDevice>();
    return nullptr;
}

QStringList DeviceNames()
{
    return {QStringLiteral("echo")};
}

} // namespace zel::sim
