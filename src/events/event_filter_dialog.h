#pragma once
// The event filter dialog. Permanent form: created at start-up, lives to the end.
// Narrows the event list window to chosen categories, a range of days and a text.
#include "events/event_filter.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class TFormEventSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormEventSort(QWidget* parent = nullptr);
    ~TFormEventSort() override;

    void FormShow();
    void CBDataClick();
    void CBTextClick();
    void CBxAndOrChange();
    void BitBtn3Click(); // "&Wszystkie"
    void BitBtn1Click(); // "W&ybierz"
    QString FilterSummary() const;
    // The controls' state as filter options.
    EventFilterOptions Options() const;

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CBData = nullptr;
    QLineEdit* MaskEditOD = nullptr;
    QLineEdit* MaskEditDO = nullptr;
    QLabel* StaticText1 = nullptr;
    QCheckBox* CBText = nullptr;
    QComboBox* CBxAndOr = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // The first and last day of the range as last parsed.
    QDate FirstDay;
    QDate LastDay;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFormEventSort* FormEventSort;

} // namespace zel
