#pragma once
// The event list window: the events of the open data set, newest first, in
// a grid that decodes only the rows on screen; leads to the filter and the
// printout. Created on first use, afterwards only shown again; closing hides it.
// It lives to the end of the program, which destroys it with its permanent
// forms; its placement and column widths are stored then. A window of its
// own, owned by the main window (transient for it), which window managers
// keep it above: a click in the maximised main window leaves it in front.
#include <QWidget>

class QDialog;
class QTableWidget;
class QPushButton;
class QFrame;

namespace zel {

class TFormEV : public QWidget {
    Q_OBJECT
public:
    explicit TFormEV(QWidget* parent = nullptr);
    ~TFormEV() override;

    // Sets the row count and fills the visible rows (scrolling and resizing).
    void SGEVTopLeftChanged();
    // Loads the event file of the open data set and refreshes.
    void FormShow();
    void BitBtn1Click(); // "Wybierz": the filter
    void BitBtn2Click(); // "Drukuj": the printout
    // Grid rows (1 = first event row) of the current selection.
    void SelectedRows(int& first, int& last) const;

    QTableWidget* SGEV = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FillRow(int row);
    // Runs one of the list's dialogs in front of the list; the list is the
    // active window again when it closes.
    int ExecInFront(QDialog& dialog);
    bool refreshing_ = false;
};

extern TFormEV* FormEV;
// FormEV, created on first use as a window owned by `owner` (the program's
// main window; a list made without one is a window of nobody's).
TFormEV* EventListWindow(QWidget* owner = nullptr);

} // namespace zel
