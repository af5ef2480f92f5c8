#pragma once
// The main window: an MDI frame with the menus, toolbars, status bar and
// gauges of the service program.
#include <QMainWindow>

class QMdiArea;

namespace zel {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    QMdiArea* MdiArea() const { return mdi_; }

private:
    QMdiArea* mdi_ = nullptr;
};

extern TForm1* Form1;

} // namespace zel
