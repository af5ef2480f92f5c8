#include "app/idle_handler.h"

#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/link_control.h"
#include "comm/serial_port.h"
#include "comm/link_trace_window.h"
#include "comm/new_codes_dialog.h"
#include "comm/zol_keypad_window.h"
#include "app/app_startup.h"
#include "core/config.h"
#include "core/config_dialog.h"
#include "core/editor_services.h"
#include "core/globals.h"
#include "core/link_trace.h"
#include "core/login_dialog.h"
#include "app/main_window.h"
#include "core/my_tools.h"
#include "core/panel_data_routines.h"
#include "core/string_table.h"
#include "core/users.h"

#include "core/data_files.h"
#include <QAction>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace zel {

namespace {

QObject* Control(TForm1& form, const char* name) { return form.findChild<QObject*>(QLatin1String(name)); }

// Sets a property of a control found by its name; onChange: only when the
// value differs (keeps the toolbar from flickering).
void SetProp(TForm1& form, const char* name, const char* prop, bool value, bool onChange = true)
{
    QObject* o = Control(form, name);
    if (!o) return;
    if (onChange && o->property(prop).toBool() == value) return;
    o->setProperty(prop, value);
}

void SetEnabled(TForm1& form, const char* name, bool value, bool onChange = true)
{
    SetProp(form, name, "enabled", value, onChange);
}

bool IsEnabled(TForm1& form, const char* name)
{
    QObject* o = Control(form, name);
    return o && o->property("enabled").toBool();
}

void SetVisible(TForm1& form, const char* name, bool value)
{
    if (QObject* o = Control(form, name)) o->setProperty("visible", value);
}

bool Showing(const QWidget* w) { return w && w->isVisible(); }

void PollOnline()
{
    const bool keypad = Showing(FormKeypad) || Showing(FormKeypadDax) || Showing(FormKeypadZol);
    if (!keypad) {
        if (CommState == csRsOnline) CommState = csIdle;
        else if (CommState == csSessionOnline) CommState = csSessionIdle;
        return;
    }
    const bool timerOn = zel::TmrRsTout().isActive();
    if ((CommState == csRsOnline || CommState == csSessionOnline) && !timerOn) {
        StartLinkTimeout();
    } else if (CommState == csIdle) {
        PollRsOnline();
    } else if (CommState == csSessionIdle) {
        PollSessionOnline();
    }
}

} // namespace

void ApplicationIdle(TForm1& form)
{
    const CommandEnabling e = ComputeCommandEnabling(CurrentCommandContext());

    // 1.-4.
    SetEnabled(form, "TB_events", IsEnabled(form, "Odczytzdarze1"));
    if (IsGsmModuleData()) SetEnabled(form, "OnLine1", false);
    SetEnabled(form, "RS2321", e.rs232);
    SetProp(form, "ToolButtonModem", "checked", ModemPortSettings.Open != 0);
    SetProp(form, "RS2321", "checked", RsPortSettings.Open != 0);

    // 5. Status lines of the link trace window.
    if (Showing(FormTesty)) {
        const QString line1 = StateName(CommState) + QStringLiteral(" TrybModem=") +
                              QString::number(LinkKind);
        const QTimer& timer = zel::TmrRsTout();
        const QString line2 = QStringLiteral("TmrRS : ") + (timer.isActive() ? u'1' : u'0') + u',' +
                              QString::number(timer.interval());
        if (QObject* s1 = FormTesty->findChild<QObject*>(QStringLiteral("StaticText1"))) s1->setProperty("text", line1);
        if (QObject* s2 = FormTesty->findChild<QObject*>(QStringLiteral("StaticText2"))) s2->setProperty("text", line2);
    }

    // 6. The RS-232 port is opened once after the login, silently.
    if (e.rs232 && form.Tag == 6666) {
        form.Tag = 0;
        OpenLink(RsPortSettings, false);
        TraceLine(QStringLiteral("File List count: ") + QString::number(PanelIdList.size()));
    }

    // 7. On-line polling while a keypad shows.
    PollOnline();

    // 8.-9.
    const CommandEnabling now = ComputeCommandEnabling(CurrentCommandContext());
    SetEnabled(form, "ToolButtonCancel", now.cancel);
    if (FormDn) FormDn->SetBitBtn3Enabled(now.editorAbort);

    // 10. Even parity is put back on the panel link.
    if (!(FormRadio && FormRadio->IsShowing()) && CommState == csIdle && RsPortSettings.Open &&
        !IsRadioBaseType(PanelType) && !IsGsmModuleData() && RsPortSettings.Parity == 0)
        SetParityEven();

    // 11. Title.
    const QString& name = DataFileName;
    const QString title = name.isEmpty() ? ProgramBaseName() : ProgramBaseName() + QStringLiteral(" - ") + FileNameNoExt(name);
    if (form.windowTitle() != title) form.setWindowTitle(title);

    // 12.
    LinkStatus();

    // 13. The new-codes dialog, once per request: the request is cleared
    // before the dialog runs.
    if (ProposeNewCodes) {
        ProposeNewCodes = false;
        if (FormNewPswd) FormNewPswd->exec();
    }

    // 14.-15.
    ApplyUserRights(form);
    if (CommState == csIdle) LocalSession = false;
}

void ApplyUserRights(TForm1& form)
{
    const CommandEnabling e = ComputeCommandEnabling(CurrentCommandContext());
    const bool editor = FormDn != nullptr;

    SetEnabled(form, "Odczyt1", e.read, false);
    SetEnabled(form, "ToolButtonRd", e.read);
    if (editor) FormDn->SetBitBtn1Enabled(e.read);

    SetEnabled(form, "ToolButtonOnLn", e.onLine);
    SetEnabled(form, "OnLine1", e.onLine, false);

    SetEnabled(form, "Zapis1", e.write, false);
    SetEnabled(form, "ToolButtonWR", e.write);
    if (editor) FormDn->SetBitBtn2Enabled(e.write);

    SetEnabled(form, "Odczytzdarze1", e.events, false);
    SetEnabled(form, "Zdarzenia1", e.events, false);
    SetEnabled(form, "ToolButtonRdEv", e.events);

    SetEnabled(form, "ToolButtonModem", e.modem);
    SetEnabled(form, "Modem1", e.modem, false);

    SetEnabled(form, "Zapisz1", e.save, false);
    SetEnabled(form, "Zapiszjako1", e.save, false);

    SetEnabled(form, "ToolButtonKonf", e.configuration);
    SetEnabled(form, "Konfiguracja2", e.configuration, false);

    SetEnabled(form, "ToolButton7", e.print);

    // The hex view opens only for a user who may see the panel codes.
    SetEnabled(form, "ToolButton2", UserMayRun(UserCommand::HexView));
}

void Komunikacja1Click(TForm1& form)
{
    SetEnabled(form, "Odczyt1", IsEnabled(form, "ToolButtonRd"), false);
    SetEnabled(form, "Zapis1", IsEnabled(form, "ToolButtonWR"), false);
    SetEnabled(form, "Odczytzdarze1", IsEnabled(form, "ToolButtonRdEv"), false);
    const CommandEnabling e = ComputeCommandEnabling(CurrentCommandContext());
    SetEnabled(form, "Pol_HalkH", e.localHalk, false);
    SetEnabled(form, "Daxv4RS2321", e.localFrames, false);
    SetEnabled(form, "Zolv1RS2321", e.localFrames, false);
    SetVisible(form, "Zakocz1", LocalSession);
}

void System1Click(TForm1& form)
{
    const bool connected = SessionConnected;
    SetEnabled(form, "KonwertujdowersjiA1", !connected, false);
    SetEnabled(form, "KonwertujdowersjiB1", !connected, false);

    const QString t = LoadStr(64259);
    QString up, down;
    switch (PanelType) {
    case 3: up = t + u'4'; break;
    case 4: up = t + u'5'; down = t + u'3'; break;
    case 5: up = t + u'6'; down = t + u'4'; break;
    case 6: down = t + u'5'; break;
    default: break;
    }
    auto item = [&](const char* name, const QString& caption) {
        auto* a = qobject_cast<QAction*>(Control(form, name));
        if (!a) return;
        if (!caption.isEmpty()) a->setText(caption);
        a->setVisible(!caption.isEmpty());
    };
    item("KonwertujdowersjiA1", up);
    item("KonwertujdowersjiB1", down);
    SetVisible(form, "N12", !up.isEmpty() || !down.isEmpty());
}

} // namespace zel
