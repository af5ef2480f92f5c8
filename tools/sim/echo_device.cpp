/*
 * Turns a device name into a simulated device and lists the names that can be asked for. Most
 * devices are built with no settings; the frame devices read theirs from the program's arguments
 * and can refuse them.
 */
#include "sim/echo_device.h"
#include "sim/daxhalk_frame_device.h"
#include "sim/gsm_module_device.h"
#include "sim/halk_rs_device.h"
#include "sim/hayes_modem.h"
#include "sim/lcd_keypad_device.h"
#include "sim/radio_base_device.h"
#include "sim/receiver_device.h"
#include "sim/zol_frame_device.h"

#include <QCoreApplication>
#include <cstdio>

namespace zel::sim {

// Names match exactly, case included. Null means either an unknown name or refused options; only
// the second prints a reason to stderr.
std::unique_ptr<Device> MakeDevice(const QString& name)
{
    if (name == QLatin1String("echo")) return std::make_unique<EchoDevice>();
    if (name == QLatin1String("halk-rs")) return std::make_unique<HalkRsDevice>();
    if (name == QLatin1String("lcd")) return std::make_unique<LcdKeypadDevice>();
    if (name == QLatin1String("hayes")) return std::make_unique<HayesModem>();
    if (name == QLatin1String("gsm")) return std::make_unique<GsmModuleDevice>();
    if (name == QLatin1String("radio-base")) return std::make_unique<RadioBaseDevice>();
    if (name == QLatin1String("receiver")) return std::make_unique<ReceiverDevice>();
    if (name == QLatin1String("zol")) {
        QString why;
        // The arguments come from the application object, which must exist before this call.
        auto device = MakeZolFrameDevice(QCoreApplication::arguments(), &why);
        if (!device) std::fprintf(stderr, "zol: %s\n", qPrintable(why));
        return device;
    }
    if (name == QLatin1String("dax") || name == QLatin1String("halk-modem")) {
        QString why;
        // The name is passed on because one factory serves both families.
        auto device = MakeDaxHalkDevice(name, QCoreApplication::arguments(), &why);
        if (!device) std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(why));
        return device;
    }
    return nullptr;
}

// Kept by hand beside MakeDevice, so a new device needs an entry in both.
QStringList DeviceNames()
{
    return {QStringLiteral("echo"), QStringLiteral("halk-rs"), QStringLiteral("lcd"), QStringLiteral("hayes"),
            QStringLiteral("zol"), QStringLiteral("dax"), QStringLiteral("halk-modem"), QStringLiteral("gsm"),
            QStringLiteral("receiver"), QStringLiteral("radio-base")};
}

} // namespace zel::sim
