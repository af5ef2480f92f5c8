#pragma once
// The print-section dialog: chosen sections of the open data set printed one
// after another into one printer job. Permanent form: created at start-up,
// lives to the end; its check boxes keep the user's choice.
#include "app/panel_commands.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QPagedPaintDevice;
class QPushButton;

namespace zel {

class TFormPrn : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrn(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr; // information
    QCheckBox* CheckBox2 = nullptr; // options / zones
    QCheckBox* CheckBox3 = nullptr; // LCD keypads
    QCheckBox* CheckBox4 = nullptr; // inputs / outputs
    QCheckBox* CheckBox7 = nullptr; // monitoring
    QCheckBox* CheckBox8 = nullptr; // telephone notification
    QPushButton* BitBtn2 = nullptr; // "Drukuj"
    QPushButton* BitBtn1 = nullptr; // "Anuluj"

    void FormShow();
    // "Drukuj": printer set-up, then the job on the program's printer.
    void BitBtn2Click();
    // The sections checked and offered for the open family, in job order.
    std::vector<PrintSection> ChosenSections() const;
    // The job itself on a device; returns the number of sections printed,
    // -1 when the device refused the job.
    int PrintChosenSections(QPagedPaintDevice* device);

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFormPrn* FormPrn;

} // namespace zel
