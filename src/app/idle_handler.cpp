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
#include "core/panel_families.h"
#include "core/string_table.h"
#include "core/users.h"

#include "core/data_files.h"
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace zel {

namespace {

// A control changes only where its state differs: an idle call that finds
// everything up to date posts no event, so the event loop goes back to sleep.
void Enable(QWidget* c, bool on)
{
    if (c && c->isEnabled() != on) c->setEnabled(on);
}

// A hidden action reads as disabled whatever it was given: the action keeps
// the value it was given and writes it only when it differs.
void Enable(QAction* a, bool on)
{
    if (a && (a->isEnabled() != on || !a->isVisible())) a->setEnabled(on);
}

template <class Control>
void Check(Control* c, bool on)
{
    if (c && c->isChecked() != on) c->setChecked(on);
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

// The title: the program's name, and the open data set's name after it.
QString Title()
{
    static const QString program = ProgramBaseName(); // the program file does not change while it runs
    return DataFileName.isEmpty() ? program : program + QStringLiteral(" - ") + FileNameNoExt(DataFileName);
}

} // namespace

void ApplicationIdle(TForm1& form)
{
    const CommandEnabling e = ComputeCommandEnabling(CurrentCommandContext());

    // 1.-4.
    Enable(form.TB_events, form.Odczytzdarze1->isEnabled());
    if (IsGsmModuleData()) Enable(form.OnLine1, false);
    Enable(form.RS2321, e.rs232);
    Check(form.ToolButtonModem, ModemPortSettings.Open != 0);
    Check(form.RS2321, RsPortSettings.Open != 0);

    // 5. Status lines of the link trace window.
    if (Showing(FormTesty)) {
        const LinkTimer& timer = zel::TmrRsTout();
        FormTesty->SetLinkStateText(StateName(CommState) + QStringLiteral(" TrybModem=") + QString::number(LinkKind));
        FormTesty->SetTimerStatusText(QStringLiteral("TmrRS : ") + (timer.isActive() ? u'1' : u'0') + u',' +
                                      QString::number(timer.interval()));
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
    Enable(form.ToolButtonCancel, now.cancel);
    if (FormDn) FormDn->SetBitBtn3Enabled(now.editorAbort);

    // 10. Even parity is put back on the panel link.
    const PanelFamilyRow* family = FamilyOf(PanelType);
    if (!(FormRadio && FormRadio->IsShowing()) && CommState == csIdle && RsPortSettings.Open &&
        (!family || family->evenParityLink) && RsPortSettings.Parity == 0)
        SetParityEven();

    // 11. Title, set only when it changes: the window's own title may carry
    // a maximised MDI child's caption after it, which Qt puts back on every
    // set (and each set would wake the loop for the next idle call).
    const QString title = Title();
    if (form.IdleTitle != title) {
        form.IdleTitle = title;
        form.setWindowTitle(title);
    }

    // 12. The port text and gauges; the hint line that says the session's
    // state follows it.
    LinkStatus();
    form.FollowSessionHint();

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

    Enable(form.Odczyt1, e.read);
    Enable(form.ToolButtonRd, e.read);
    if (editor) FormDn->SetBitBtn1Enabled(e.read);

    Enable(form.ToolButtonOnLn, e.onLine);
    Enable(form.OnLine1, e.onLine);

    Enable(form.Zapis1, e.write);
    Enable(form.ToolButtonWR, e.write);
    if (editor) FormDn->SetBitBtn2Enabled(e.write);

    Enable(form.Odczytzdarze1, e.events);
    Enable(form.Zdarzenia1, e.events);
    Enable(form.ToolButtonRdEv, e.events);

    Enable(form.ToolButtonModem, e.modem);
    Enable(form.Modem1, e.modem);

    // While the "Plik" menu shows, "Zapisz" keeps what the menu's opening
    // gave it (disabled for a data set without a name).
    if (!form.Plik1->isVisible()) Enable(form.Zapisz1, e.save);
    Enable(form.Zapiszjako1, e.save);

    Enable(form.ToolButtonKonf, e.configuration);
    Enable(form.Konfiguracja2, e.configuration);

    Enable(form.ToolButton7, e.print);

    // The panel's menus and data button wait while the receiver window
    // shows (the menus themselves, not only the commands in them).
    Enable(form.System1->menuAction(), e.panelMenus);
    Enable(form.Polacz_z->menuAction(), e.panelMenus);
    Enable(form.ToolButton1, e.panelMenus);

    // The hex view opens only for a user who may see the panel codes.
    Enable(form.ToolButton2, UserMayRun(UserCommand::HexView));
}

void Komunikacja1Click(TForm1& form)
{
    Enable(form.Odczyt1, form.ToolButtonRd->isEnabled());
    Enable(form.Zapis1, form.ToolButtonWR->isEnabled());
    Enable(form.Odczytzdarze1, form.ToolButtonRdEv->isEnabled());
    const CommandEnabling e = ComputeCommandEnabling(CurrentCommandContext());
    Enable(form.Pol_HalkH, e.localHalk);
    Enable(form.Daxv4RS2321, e.localFrames);
    Enable(form.Zolv1RS2321, e.localFrames);
    form.Zakocz1->setVisible(LocalSession);
}

void System1Click(TForm1& form)
{
    const bool connected = SessionConnected;
    Enable(form.KonwertujdowersjiA1, !connected);
    Enable(form.KonwertujdowersjiB1, !connected);

    // The conversions the open data set's family offers from its version.
    const QString t = LoadStr(64259);
    const PanelFamilyRow* family = FamilyOf(PanelType);
    const int upTo = family && family->versionUp ? family->versionUp(PanelType) : 0;
    const int downTo = family && family->versionDown ? family->versionDown(PanelType) : 0;
    const QString up = upTo ? t + QString::number(upTo) : QString();
    const QString down = downTo ? t + QString::number(downTo) : QString();
    auto item = [](QAction* a, const QString& caption) {
        if (!caption.isEmpty()) a->setText(caption);
        a->setVisible(!caption.isEmpty());
    };
    item(form.KonwertujdowersjiA1, up);
    item(form.KonwertujdowersjiB1, down);
    form.N12->setVisible(!up.isEmpty() || !down.isEmpty());
}

} // namespace zel
