#pragma once
// The trivial device: answers every byte with itself. It proves the
// framework (pacing, faults, side channel) end to end.
#include "sim/sim_framework.h"

namespace zel::sim {

class EchoDevice : public Device {
public:
    QByteArray OnBytes(const QByteArray& received) override { return received; }
    QString Help() const override { return QStringLiteral("  answers every byte with itself; no commands of its own\n"); }
};

std::unique_ptr<Device> MakeDevice(const QString& name);
// Names of the devices MakeDevice makes (for --help).
QStringList DeviceNames();

} // namespace zel::sim
