// The commands of the main window: file, communication, panel, module,
// print and help commands. Each handler calls the command logic
// (file_commands, comm_commands, panel_commands).
#include "app/main_window.h"

#include "comm/clock_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/link_trace_window.h"
#include "comm/rs_connection_dialog.h"
#include "comm/session_window.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad_window.h"
#include "app/comm_commands.h"
#include "app/file_commands.h"
#include "core/globals.h"
#include "core/hex_view.h"
#include "core/grid_printout.h"
#include "app/panel_commands.h"
#include "app/print_section_dialog.h"
#include "core/program_users_dialog.h"
#include "app/splash_window.h"
#include "events/event_list_window.h"
#include "platform/folders.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace zel {

// Null is accepted because callers pass global window pointers straight in. For a window already
// open, show() changes nothing, and raise() and activateWindow() bring it forward.
void ShowForm(QWidget* w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

// Uses close() rather than hide() so that the window's close event runs. The visibility test keeps
// a window that is already hidden from getting a second close event.
void HideIfShowing(QWidget* w)
{
    if (w && w->isVisible())
        w->close();
}

// True means that the wait was aborted, false that the panel answered. exec() runs a nested event
// loop, so LocalPanelAnswered has to be called from an event handled while this method is still
// blocked.
bool TForm1::WaitForLocalPanel(const QString& text)
{
    // A finished box stays allocated until the next wait deletes it here.
    delete LocalWaitDialog;
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Zelmont"), text, QMessageBox::Abort, this);
    box->setObjectName(QStringLiteral("LocalWaitDialog"));
    LocalWaitDialog = box;
    const int r = box->exec();
    // Only the panel's answer (LocalPanelAnswered) ends the wait otherwise:
    // Abort, Escape or a closed box all abort it.
    return r != kLocalPanelAnswered;
}

void TForm1::LocalPanelAnswered()
{
    // An answer that comes after the user has aborted finds the old box still allocated but
    // hidden, and is dropped here.
    if (!LocalWaitDialog || !LocalWaitDialog->isVisible()) return;
    LocalWaitDialog->hide();
    LocalWaitDialog->repaint();
    // hide() already tells exec() to leave its loop, but exec() reads the result only once this
    // call has returned. done() therefore still sets the code that WaitForLocalPanel compares;
    // without it the answer would count as an abort.
    LocalWaitDialog->done(kLocalPanelAnswered);
}

// --- File commands -----------------------------------------------------------

void TForm1::Plik1Click()
{
    const FileMenuState s = FileMenuOpens();
    Zapisz1->setEnabled(s.saveEnabled);
    QAction* items[] = {f1, F2, F3, F4, F5, F6};
    // Captions fill the slots from the front: with two recent files f1 and F2 are shown and F3 to
    // F6 hidden. recentHints is read with the same index, so it must be at least as long as
    // recentCaptions.
    for (int i = 0; i < 6; ++i) {
        QAction* a = items[i];
        if (!a) continue;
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
    OpenCommand();
}

void TForm1::Zapisz1Click()
{
    SaveCommand();
}

void TForm1::Zapiszjako1Click()
{
    SaveAsCommand();
}

void TForm1::ImportujdaneDOS1Click()
{
    ImportDosCommand();
}

void TForm1::f1Click(QAction* sender)
{
    OpenRecentFile(ActionTag(sender));
}

void TForm1::HalkV4plus1Click(QAction* sender)
{
    NewDataSet(ActionTag(sender));
}

// --- Communication commands ----------------------------------------------------

void TForm1::TB_eventsClick()
{
    // The zel:: prefix is needed here and in the handlers below: the bare name would find this
    // member first and call itself without end.
    zel::TB_eventsClick();
}

void TForm1::ToolButtonRdClick()
{
    zel::ToolButtonRdClick();
    RequestIdle();
}

void TForm1::ToolButtonWRClick()
{
    zel::ToolButtonWRClick();
    RequestIdle();
}

void TForm1::ToolButtonCancelClick()
{
    zel::ToolButtonCancelClick();
    RequestIdle();
}

void TForm1::ToolButtonRdEvClick()
{
    zel::ToolButtonRdEvClick();
    RequestIdle();
}

void TForm1::ToolButtonOnLnClick()
{
    zel::ToolButtonOnLnClick();
}

void TForm1::RS2321Click()
{
    zel::RS2321Click();
    RequestIdle();
}

void TForm1::Modem1Click()
{
    zel::Modem1Click();
    RequestIdle();
}

void TForm1::Pol_HalkHClick()
{
    zel::Pol_HalkHClick();
}

void TForm1::Daxv4RS2321Click()
{
    zel::Daxv4RS2321Click();
    RequestIdle();
}

void TForm1::Zolv1RS2321Click()
{
    zel::Zolv1RS2321Click();
    RequestIdle();
}

void TForm1::Zakocz1Click()
{
    zel::Zakocz1Click();
    RequestIdle();
}

void TForm1::ShStanMouseDown()
{
    zel::ShStanMouseDown();
    RequestIdle();
}

// --- Panel, module, print and help commands --------------------------------------

void TForm1::Dane1Click()
{
    zel::Dane1Click();
}

void TForm1::ToolButton2Click()
{
    zel::ToolButton2Click();
}

void TForm1::ToolButton5Click()
{
    zel::ToolButton5Click();
}

void TForm1::ObdiornikradiowyVenlQuor1Click()
{
    zel::ObdiornikradiowyVenlQuor1Click();
}

void TForm1::ModuTrevo1Click()
{
    zel::ModuTrevo1Click();
}

void TForm1::Radiobaza1Click()
{
    zel::Radiobaza1Click();
}

void TForm1::Uytkownicyprogramu1Click()
{
    zel::Uytkownicyprogramu1Click();
}

void TForm1::KonwertujdowersjiA1Click()
{
    zel::KonwertujdowersjiA1Click();
}

void TForm1::KonwertujdowersjiB1Click()
{
    zel::KonwertujdowersjiB1Click();
}

void TForm1::PopupMenuPrnPopup()
{
    // A family that prints fills the popup; any other leaves it as it was.
    const bool family = !FamilyPrintSections(PanelType).empty();
    zel::PopupMenuPrnPopup();
    const PrintPopupState& p = PrintPopup;
    Wybr1->setText(p.Wybr1);
    if (!family)
        return; // the popup stays as it was
    Opcjestrefy1->setText(p.Opcjestrefy1);
    // A caption is copied only for a shown item, because PopupMenuPrnPopup refreshes the text only
    // then. Zol prints Info, OptionsZones and Monitoring, so its popup hides the LCD, input/output
    // and notification items.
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
    // The popup can still show the items of an earlier family, so PrintSingleSection checks the
    // open family's sections again and does nothing for one it lacks.
    zel::Opcjestrefy1Click();
}

void TForm1::Wejciawyjcia1Click()
{
    zel::Wejciawyjcia1Click();
}

void TForm1::Monitorowanie1Click()
{
    zel::Monitorowanie1Click();
}

void TForm1::Powoadamianie1Click()
{
    zel::Powoadamianie1Click();
}

void TForm1::ManipulatoryLCD1Click()
{
    zel::ManipulatoryLCD1Click();
}

void TForm1::Wybr1Click()
{
    zel::Wybr1Click();
}

void TForm1::Oprogramie1Click()
{
    zel::Oprogramie1Click();
}

void TForm1::Pomoc2Click()
{
    zel::Pomoc2Click();
}

} // namespace zel
