// The installer: a program of its own that carries Zelmont and its files.
#include "setup/setup_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const zel::setup::ResourcePayload payload;
    zel::setup::TForm2 form(payload);
    form.show();
    return QApplication::exec();
}
