#pragma once
// The panel, module, print and help commands of the main window without its
// widgets: the editor of the open data ("Dane"), the hex view and the link
// trace, new module data sets, the program users, the Halk version
// conversions, the print popup and the single-section printouts, the
// sections of the print-section dialog, the help contents and About.
#include "core/panel_families.h"

#include <QString>
#include <vector>

namespace zel {

class HalkEditorServices;
class ZolEditorServices;
class DaxEditorServices;
class RadioReceiverServices;
class GsmModuleServices;
class RadioBaseServices;

// The on-demand window of a kind: the one that exists, else made (nullptr
// while its unit is not built).
HalkEditorServices* EnsureHalkEditor();
ZolEditorServices* EnsureZolEditor();
DaxEditorServices* EnsureDaxEditor();
RadioReceiverServices* EnsureRadioReceiver();
GsmModuleServices* EnsureGsmModule();
RadioBaseServices* EnsureRadioBase();

// (PrintSection, the sections of a printout, is core/panel_families.h.)

// The print popup (PopupMenuPrn) as the commands left it.
struct PrintPopupState {
    QString Wybr1;
    QString Opcjestrefy1;
    bool ManipulatoryLCD1Visible = true;
    QString ManipulatoryLCD1;
    bool Wejciawyjcia1Visible = true;
    QString Wejciawyjcia1;
    QString Monitorowanie1;
    bool Powoadamianie1Visible = true;
    QString Powoadamianie1;
};
extern PrintPopupState PrintPopup;

// Dane1Click: show the window that edits the open data (created when it does
// not exist).
void Dane1Click();
void ToolButton2Click();
void ToolButton5Click();
// The radio receiver window (shown, or made); the GSM module and radio base
// windows close first.
void ObdiornikradiowyVenlQuor1Click();
// New GSM module / radio base data set. False when the save question was
// cancelled.
bool ModuTrevo1Click();
bool Radiobaza1Click();
void Uytkownicyprogramu1Click();
void KonwertujdowersjiA1Click();
void KonwertujdowersjiB1Click();
void Oprogramie1Click();
void Pomoc2Click();

// PopupMenuPrnPopup: updates PrintPopup for the open data.
void PopupMenuPrnPopup();

// The sections the open family prints, in job order (empty for other types).
std::vector<PrintSection> FamilyPrintSections(int panelType);
// Runs the family's page builder of a section; the editor window is made
// first when it does not exist. False when the family has no builder for
// it or no editor can be made.
bool BuildPrintSection(PrintSection section);
// Whether the open data's page builders can run: the editor window of the
// family exists or can be made.
bool PrintPagesAvailable();
// The message given when there is nothing to print (no editor window for
// the open data).
QString NothingToPrintText();
// Single-section print: the page builder, then the preview. A section the
// family does not print does nothing; without an editor to build the page
// the user is told that there is nothing to print.
void PrintSingleSection(PrintSection section);
void Opcjestrefy1Click();
void Wejciawyjcia1Click();
void Monitorowanie1Click();
void Powoadamianie1Click();
void ManipulatoryLCD1Click();
void Wybr1Click();

// Help file of this edition ("Zelmont.hlp" ...).
QString HelpFileName();
// The main window's help context.
inline constexpr int kMainHelpContext = 10;

// Back to a fresh start (tests).
void ResetPanelCommands();

} // namespace zel
