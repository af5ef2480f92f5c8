// The commands of the main window: file, communication, panel, module,
// print and help commands. (Bodies come with the units that carry them.)
#include "core/main_window.h"

#include <QAction>

namespace zel {

void TForm1::Plik1Click() {}
void TForm1::Otwrz1Click() {}
void TForm1::Zapisz1Click() {}
void TForm1::Zapiszjako1Click() {}
void TForm1::ImportujdaneDOS1Click() {}
void TForm1::TB_eventsClick() {}
void TForm1::ToolButtonRdClick() {}
void TForm1::ToolButtonWRClick() {}
void TForm1::ToolButtonCancelClick() {}
void TForm1::ToolButtonRdEvClick() {}
void TForm1::ToolButtonOnLnClick() {}
void TForm1::RS2321Click() {}
void TForm1::Modem1Click() {}
void TForm1::Pol_HalkHClick() {}
void TForm1::Daxv4RS2321Click() {}
void TForm1::Zolv1RS2321Click() {}
void TForm1::Zakocz1Click() {}
void TForm1::ShStanMouseDown() {}
void TForm1::Dane1Click() {}
void TForm1::ToolButton2Click() {}
void TForm1::ToolButton5Click() {}
void TForm1::ObdiornikradiowyVenlQuor1Click() {}
void TForm1::ModuTrevo1Click() {}
void TForm1::Radiobaza1Click() {}
void TForm1::Uytkownicyprogramu1Click() {}
void TForm1::KonwertujdowersjiA1Click() {}
void TForm1::KonwertujdowersjiB1Click() {}
void TForm1::PopupMenuPrnPopup() {}
void TForm1::Opcjestrefy1Click() {}
void TForm1::Wejciawyjcia1Click() {}
void TForm1::Monitorowanie1Click() {}
void TForm1::Powoadamianie1Click() {}
void TForm1::ManipulatoryLCD1Click() {}
void TForm1::Wybr1Click() {}
void TForm1::Oprogramie1Click() {}
void TForm1::Pomoc2Click() {}
void TForm1::f1Click(QAction*) {}
void TForm1::HalkV4plus1Click(QAction*) {}

} // namespace zel
