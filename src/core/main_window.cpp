/*
 * Creates the main window with an MDI area as its central widget; the constructor does not set
 * Form1 itself.
 */
#include "core/main_window.h"

#include <QMdiArea>

namespace zel {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    setWindowTitle(QStringLiteral("Zelmont"));
}

} // namespace zel
