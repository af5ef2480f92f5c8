#include "core/editor_services.h"

#include <algorithm>

namespace zel {

uint16_t LcdTransferAddress = 0;
int GsmModuleBaud = 4;

HalkEditorServices* FormDn = nullptr;
ZolEditorServices* FormZol = nullptr;
DaxEditorServices* FormDax = nullptr;
RadioReceiverServices* FormRadio = nullptr;
GsmModuleServices* FormTrevo = nullptr;
RadioBaseServices* FormRbz = nullptr;

WindowFactoryTable& WindowFactories()
{
    static WindowFactoryTable table;
    return table;
}

namespace {

template <typename T, typename F>
T* Ensure(T*& variable, const F& factory)
{
    if (variable)
        return variable;
    if (!factory)
        return nullptr;
    T* w = factory();
    // A window sets its variable itself; a factory that does not is covered.
    if (w && !variable)
        variable = w;
    return variable;
}

} // namespace

HalkEditorServices* EnsureHalkEditor() { return Ensure(FormDn, WindowFactories().Halk); }
ZolEditorServices* EnsureZolEditor() { return Ensure(FormZol, WindowFactories().Zol); }
DaxEditorServices* EnsureDaxEditor() { return Ensure(FormDax, WindowFactories().Dax); }
RadioReceiverServices* EnsureRadioReceiver() { return Ensure(FormRadio, WindowFactories().Radio); }
GsmModuleServices* EnsureGsmModule() { return Ensure(FormTrevo, WindowFactories().Trevo); }
RadioBaseServices* EnsureRadioBase() { return Ensure(FormRbz, WindowFactories().Rbz); }

void CloseServiceWindow(ServiceWindow* w)
{
    if (w)
        w->CloseWindow();
}

LcdLinkTable& LcdLinkServices()
{
    static LcdLinkTable table;
    return table;
}

void HandleLcdReply()
{
    if (LcdLinkServices().HandleLcdReply)
        LcdLinkServices().HandleLcdReply();
}

void SendLcdReadRequest(uint16_t address)
{
    if (LcdLinkServices().SendLcdReadRequest)
        LcdLinkServices().SendLcdReadRequest(address);
}

void SendLcdWriteRequest(uint16_t address)
{
    if (LcdLinkServices().SendLcdWriteRequest)
        LcdLinkServices().SendLcdWriteRequest(address);
}

void ReceiveReceiverFrame()
{
    if (FormRadio)
        FormRadio->ReceiveReceiverFrame();
}

void RequestRemoteEntry(int entry)
{
    if (FormRadio)
        FormRadio->RequestRemoteEntry(entry);
}

void ReceiveGsmFrames()
{
    if (FormTrevo)
        FormTrevo->ReceiveGsmFrames();
}

void ReceiveBaseFrame()
{
    if (FormRbz)
        FormRbz->ReceiveBaseFrame();
}

int LevelToPercent(int level)
{
    int b = level >= 20 ? 2 * level : 40;
    b = std::min(b, 120);
    return (b - 40) * 10 / 8;
}

LevelChartTable& LevelChartServices()
{
    static LevelChartTable table;
    return table;
}

void AddLevelSample(int series, int value, bool newSeries, bool marker)
{
    if (LevelChartServices().AddLevelSample)
        LevelChartServices().AddLevelSample(series, value, newSeries, marker);
}

void ScrollLevelChart(int n)
{
    if (LevelChartServices().ScrollLevelChart)
        LevelChartServices().ScrollLevelChart(n);
}

void ResetEditorServices()
{
    FormDn = nullptr;
    FormZol = nullptr;
    FormDax = nullptr;
    FormRadio = nullptr;
    FormTrevo = nullptr;
    FormRbz = nullptr;
    WindowFactories() = {};
    LcdLinkServices() = {};
    LevelChartServices() = {};
    LcdTransferAddress = 0;
    GsmModuleBaud = 4;
}

} // namespace zel
