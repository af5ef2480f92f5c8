// Zelmont: the service program for installers of alarm control panels.
#include "core/format_profile.h"
#include "core/main_window.h"
#include "platform/dialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Has to exist before the first widget, including the error message below.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelmont"));

    QString why;
    // Without the profile the program ends with code 1 before the main window is built.
    if (!zel::LoadProgramFormatProfile(&why)) {
        zel::ShowMessage(zel::MsgKind::Error,
                         QStringLiteral("Nie można wczytać profilu formatów programu (%1).\n%2").arg(
                             QString::fromLatin1(zel::kFormatProfileName), why));
        return 1;
    }

    zel::TForm1 w;
    zel::Form1 = &w;
    w.resize(1024, 768);
    w.show();
    const int rc = app.exec();
    // The window lives on this stack frame, so the global pointer is cleared before the window is
    // destroyed.
    zel::Form1 = nullptr;
    return rc;
}
