// The commands of the main window: file, communication, panel, module,
// print and help commands. Each handler calls the command logic
// (file_commands, comm_commands, panel_commands); this unit also gives that
// logic the main window's dialogs, status bar and permanent forms.
#include "core/main_window.h"

#include "comm/clock_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/link_handlers.h"
#include "comm/link_trace_window.h"
#include "comm/rs_connection_dialog.h"
#include "comm/session_window.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad_window.h"
#include "core/comm_commands.h"
#include "core/file_commands.h"
#include "core/globals.h"
#include "core/hex_view.h"
#include "core/grid_printout.h"
#include "core/panel_commands.h"
#include "core/print_section_dialog.h"
#include "core/program_users_dialog.h"
#include "core/splash_window.h"
#include "events/event_list_window.h"
#include "platform/folders.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace zel {

namespace {

// "description|mask;mask|description|mask" -> the file dialog's name filters.
QStringList NameFilters(const QString& filter)
{
    // Descriptions and masks alternate, so the parts are taken in pairs: "Data|*.a;*.b|All|*"
    // gives "Data (*.a *.b)" and "All (*)". A last description without a mask is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        // Qt separates the patterns of one filter by blanks, not semicolons.
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return out;
}

// Without a screen (the offscreen platform of headless runs) nobody can
// answer a modal dialog: it counts as cancelled instead of waiting forever.
bool CanAskUser()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

// Gives the chosen path, or an empty string when the dialog is missing, cannot be answered or is
// cancelled; callers see no difference between these. The same dialog object serves every call, so
// its title, filters and folder are set anew each time.
QString RunFileDialog(QFileDialog* dlg, const QString& title, const QString& filter, const QString& folder,
                      const QString& proposed)
{
    if (!dlg || !CanAskUser())
        return {};
    dlg->setWindowTitle(title);
    dlg->setNameFilters(NameFilters(filter));
    dlg->setDirectory(folder);
    // Comes after setDirectory, so that a proposed name without a path is taken in that folder.
    dlg->selectFile(proposed);
    if (dlg->exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    return dlg->selectedFiles().value(0);
}

// Also serves a window that is already open behind others: show() alone would leave it there, so
// it is raised and activated too. A null pointer is ignored.
void ShowForm(QWidget* w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

// Uses close() rather than hide(), so the window's own close handling runs. The visibility test
// matters because Qt sends a close event to a hidden window as well.
void HideIfShowing(QWidget* w)
{
    if (w && w->isVisible())
        w->close();
}

// The main window's side of the command logic, given once.
void InstallCommandShell(TForm1& w)
{
    // Remembers the window the tables were filled for. Repeated calls for it return at once, while
    // a different window replaces the command, panel and online entries with ones that refer to
    // itself. Those entries hold a reference to the window, so they may be called only while it
    // lives.
    static TForm1* installedFor = nullptr;
    if (installedFor == &w)
        return;
    installedFor = &w;

    CommandShellTable& shell = CommandShell();
    shell.GetOpenFileName = [&w](const QString& title, const QString& filter, const QString& folder) {
        return RunFileDialog(w.OpenDialog1, title, filter, folder, QString());
    };
    shell.GetSaveFileName = [&w](const QString& title, const QString& filter, const QString& folder,
                                 const QString& proposed) {
        return RunFileDialog(w.SaveDialog1, title, filter, folder, proposed);
    };
    shell.BrowseForFolder = [&w](const QString& title) { return BrowseForFolder(&w, title); };
    shell.ShowEventList = [] { ShowForm(EventListWindow()); };
    // This entry and the next two test FormEV itself, so without an event list window they do
    // nothing or answer false.
    shell.CloseEventList = [] { HideIfShowing(FormEV); };
    shell.EventListShowing = [] { return FormEV && FormEV->isVisible(); };
    shell.ReloadEventList = [] {
        if (FormEV) FormEV->FormShow();
    };
    // Writing and reading must use the same status panel, number 1, for the command logic to get
    // back the text it set.
    shell.SetStatusVersionText = [&w](const QString& t) { w.SetStatusPanelText(1, t); };
    shell.StatusVersionText = [&w] { return w.StatusPanelText(1); };
    shell.RefreshHexView = [] {
        if (!FormTbl) return;
        // The names are refreshed even while the window is hidden; only the update of the visible
        // part waits until it shows.
        FormTbl->RefreshParameterNames();
        if (FormTbl->isVisible()) FormTbl->SG1TopLeftChanged();
    };

    PanelShellTable& panel = PanelShell();
    panel.ShowHexView = [&w] { ShowHexView(w); };
    panel.ShowLinkTrace = [] { ShowForm(FormTesty); };
    panel.ShowProgramUsers = [] {
        if (FormProgUser) FormProgUser->exec();
    };
    panel.ShowAbout = [&w] {
        // Made afresh on the stack for each showing and destroyed once exec() returns, so no
        // pointer to it may be kept.
        TFormSplash about(&w);
        about.exec();
    };
    panel.ShowPrintPreview = [] {
        if (FormDrukSG) FormDrukSG->exec();
    };
    panel.ShowPrintSectionDialog = [] {
        if (FormPrn) FormPrn->exec();
    };

    OnlineWindowTable& online = OnlineWindows();
    online.ShowZolKeypad = [] { ShowForm(FormKeypadZol); };
    online.ShowDaxKeypad = [] { ShowForm(FormKeypadDax); };
    online.ShowHalkKeypad = [] { ShowForm(FormKeypad); };
    online.CloseOnlineWindows = [] {
        HideIfShowing(FormAwarie);
        HideIfShowing(FormZegar);
        HideIfShowing(FormKeypad);
        HideIfShowing(FormKeypadDax);
        HideIfShowing(FormKeypadZol);
    };
    online.ShowConnectionDialog = [] {
        if (FormRsCon) FormRsCon->exec();
    };
    online.WaitForLocalPanel = [&w](const QString& text) {
        // True means the user gave up. Without a screen nobody could press Abort, so the wait ends
        // at once as given up.
        if (!CanAskUser())
            return true;
        // The box is not deleted after exec(), because LocalWaitDialogShowing below still looks at
        // it through this pointer. It goes when the next wait begins, or with the main window, its
        // parent.
        delete w.LocalWaitDialog;
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Zelmont"), text, QMessageBox::Abort, &w);
        box->setObjectName(QStringLiteral("LocalWaitDialog"));
        w.LocalWaitDialog = box;
        // Runs a nested event loop, so the program goes on handling events while the box is open.
        // Abort is the only button, so Escape counts as Abort too.
        const int r = box->exec();
        // The receive side closes the dialog with another result when the panel answers.
        return r == QMessageBox::Abort;
    };
    online.MarkGaugePressed = [&w] {
        if (w.G2) {
            w.G2->SetForeColor(Qt::yellow);
            w.G2->update();
        }
    };
    online.SetModemChecked = [&w](bool on) {
        if (w.Modem1) w.Modem1->setChecked(on);
    };

    LinkHandlerTable& link = LinkHandlers();
    // Filled only when empty, unlike the tables above, so a handler that was set earlier stays in
    // force. The same holds for the other link entry and for BringUp.
    if (!link.WriteRequested)
        link.WriteRequested = [] { return WriteRequested; };
    if (!link.LocalWaitDialogShowing)
        link.LocalWaitDialogShowing = [&w] { return w.LocalWaitDialog && w.LocalWaitDialog->isVisible(); };

    SessionWindowTable& session = SessionWindow();
    if (!session.BringUp)
        session.BringUp = [] { ShowForm(FormModProc); };
}

} // namespace

// --- File commands -----------------------------------------------------------

void TForm1::Plik1Click()
{
    // The command logic reaches the dialogs, status bar and forms only through these tables, so
    // each handler makes sure they are filled before it does anything else.
    InstallCommandShell(*this);
    const FileMenuState s = FileMenuOpens();
    Zapisz1->setEnabled(s.saveEnabled);
    QAction* items[] = {f1, F2, F3, F4, F5, F6};
    for (int i = 0; i < 6; ++i) {
        QAction* a = items[i];
        if (!a) continue;
        // With two recent files f1 and F2 show and F3 to F6 are hidden. recentHints is read at the
        // same index, so it must have an entry for each caption shown.
        const bool shown = i < s.recentCaptions.size();
        a->setVisible(shown);
        if (shown) {
            a->setText(s.recentCaptions[i]);
            a->setStatusTip(s.recentHints[i]);
            a->setToolTip(s.recentHints[i]);
        }
    }
    if (N13) N13->setVisible(s.separatorVisible);
}

void TForm1::Otwrz1Click()
{
    InstallCommandShell(*this);
    OpenCommand();
}

void TForm1::Zapisz1Click()
{
    InstallCommandShell(*this);
    SaveCommand();
}

void TForm1::Zapiszjako1Click()
{
    InstallCommandShell(*this);
    SaveAsCommand();
}

void TForm1::ImportujdaneDOS1Click()
{
    InstallCommandShell(*this);
    ImportDosCommand();
}

void TForm1::f1Click(QAction* sender)
{
    InstallCommandShell(*this);
    // The tag of the action that was chosen tells the entries apart, so one handler serves all of
    // them; each action needs its own tag.
    OpenRecentFile(ActionTag(sender));
}

void TForm1::HalkV4plus1Click(QAction* sender)
{
    InstallCommandShell(*this);
    // Here too the sender's tag is all that is passed on, so a menu item with a wrong tag would
    // start the wrong kind of data set.
    NewDataSet(ActionTag(sender));
}

// --- Communication commands ----------------------------------------------------

void TForm1::TB_eventsClick()
{
    InstallCommandShell(*this);
    // The zel:: is needed: inside the class the plain name means this method, which would then
    // call itself without end. The same goes for the other handlers that share their name with a
    // free function.
    zel::TB_eventsClick();
}

void TForm1::ToolButtonRdClick()
{
    InstallCommandShell(*this);
    zel::ToolButtonRdClick();
    // Called after the command has returned, so it acts on the state the command left; the order
    // is the same in the other handlers that use it.
    RequestIdle();
}

void TForm1::ToolButtonWRClick()
{
    InstallCommandShell(*this);
    zel::ToolButtonWRClick();
    RequestIdle();
}

void TForm1::ToolButtonCancelClick()
{
    InstallCommandShell(*this);
    zel::ToolButtonCancelClick();
    RequestIdle();
}

void TForm1::ToolButtonRdEvClick()
{
    InstallCommandShell(*this);
    zel::ToolButtonRdEvClick();
    RequestIdle();
}

void TForm1::ToolButtonOnLnClick()
{
    InstallCommandShell(*this);
    zel::ToolButtonOnLnClick();
}

void TForm1::RS2321Click()
{
    InstallCommandShell(*this);
    zel::RS2321Click();
    RequestIdle();
}

void TForm1::Modem1Click()
{
    InstallCommandShell(*this);
    zel::Modem1Click();
    RequestIdle();
}

void TForm1::Pol_HalkHClick()
{
    InstallCommandShell(*this);
    zel::Pol_HalkHClick();
}

void TForm1::Daxv4RS2321Click()
{
    InstallCommandShell(*this);
    zel::Daxv4RS2321Click();
    RequestIdle();
}

void TForm1::Zolv1RS2321Click()
{
    InstallCommandShell(*this);
    zel::Zolv1RS2321Click();
    RequestIdle();
}

void TForm1::Zakocz1Click()
{
    InstallCommandShell(*this);
    zel::Zakocz1Click();
    RequestIdle();
}

void TForm1::ShStanMouseDown()
{
    InstallCommandShell(*this);
    zel::ShStanMouseDown();
    RequestIdle();
}

// --- Panel, module, print and help commands --------------------------------------

void TForm1::Dane1Click()
{
    InstallCommandShell(*this);
    zel::Dane1Click();
}

void TForm1::ToolButton2Click()
{
    InstallCommandShell(*this);
    zel::ToolButton2Click();
}

void TForm1::ToolButton5Click()
{
    InstallCommandShell(*this);
    zel::ToolButton5Click();
}

void TForm1::ObdiornikradiowyVenlQuor1Click()
{
    InstallCommandShell(*this);
    zel::ObdiornikradiowyVenlQuor1Click();
}

void TForm1::ModuTrevo1Click()
{
    InstallCommandShell(*this);
    zel::ModuTrevo1Click();
}

void TForm1::Radiobaza1Click()
{
    InstallCommandShell(*this);
    zel::Radiobaza1Click();
}

void TForm1::Uytkownicyprogramu1Click()
{
    InstallCommandShell(*this);
    zel::Uytkownicyprogramu1Click();
}

void TForm1::KonwertujdowersjiA1Click()
{
    InstallCommandShell(*this);
    zel::KonwertujdowersjiA1Click();
}

void TForm1::KonwertujdowersjiB1Click()
{
    InstallCommandShell(*this);
    zel::KonwertujdowersjiB1Click();
}

void TForm1::PopupMenuPrnPopup()
{
    InstallCommandShell(*this);
    // Taken before the popup logic runs; it decides below whether the items other than Wybr1 are
    // touched.
    const bool family = IsHalkType(PanelType) || IsZolType(PanelType) || IsDaxType(PanelType);
    zel::PopupMenuPrnPopup();
    // A reference to the shared state, not a copy. It is read only after the call above, which
    // brings it up to date for the current panel.
    const PrintPopupState& p = PrintPopup;
    Wybr1->setText(p.Wybr1);
    if (!family)
        return; // the popup stays as it was
    Opcjestrefy1->setText(p.Opcjestrefy1);
    // An item's text is set only when the item shows; a hidden one keeps its old text, which
    // nobody sees. The items without a visibility flag take their text each time.
    ManipulatoryLCD1->setVisible(p.ManipulatoryLCD1Visible);
    if (p.ManipulatoryLCD1Visible) ManipulatoryLCD1->setText(p.ManipulatoryLCD1);
    Wejciawyjcia1->setVisible(p.Wejciawyjcia1Visible);
    if (p.Wejciawyjcia1Visible) Wejciawyjcia1->setText(p.Wejciawyjcia1);
    Monitorowanie1->setText(p.Monitorowanie1);
    Powoadamianie1->setVisible(p.Powoadamianie1Visible);
    if (p.Powoadamianie1Visible) Powoadamianie1->setText(p.Powoadamianie1);
}

void TForm1::Opcjestrefy1Click()
{
    InstallCommandShell(*this);
    // No sender or section is passed, so what is printed depends on the called function and the
    // program's state at that moment. The other print items work the same way.
    zel::Opcjestrefy1Click();
}

void TForm1::Wejciawyjcia1Click()
{
    InstallCommandShell(*this);
    zel::Wejciawyjcia1Click();
}

void TForm1::Monitorowanie1Click()
{
    InstallCommandShell(*this);
    zel::Monitorowanie1Click();
}

void TForm1::Powoadamianie1Click()
{
    InstallCommandShell(*this);
    zel::Powoadamianie1Click();
}

void TForm1::ManipulatoryLCD1Click()
{
    InstallCommandShell(*this);
    zel::ManipulatoryLCD1Click();
}

void TForm1::Wybr1Click()
{
    InstallCommandShell(*this);
    zel::Wybr1Click();
}

void TForm1::Oprogramie1Click()
{
    // This may be the first command a user picks, so it fills the tables itself rather than count
    // on an earlier handler.
    InstallCommandShell(*this);
    zel::Oprogramie1Click();
}

void TForm1::Pomoc2Click()
{
    InstallCommandShell(*this);
    zel::Pomoc2Click();
}

} // namespace zel
