#pragma once
// The pager dialog (FormPager): the paging operator of the pager block,
// one of the known operators or the user's own six identification bytes.
// Permanent form: created at start-up, lives to the end. The "Pager"
// buttons show it modally; whatever "OK" stored is in PanelData when it
// closes. The printouts fill it (FormShow) without showing it and read the
// operator's name and the parameters. Its controls are made from their
// declaration (PagerDialogDecl, pager_fields.h).
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class TFormPager : public QDialog {
    Q_OBJECT
public:
    explicit TFormPager(QWidget* parent = nullptr);

    // Fills the dialog from the pager block.
    void FormShow();
    // A choice in the list (as the user's pick does).
    void CBx_NameChange(int index);
    // "OK": the parameters into the pager block.
    void BitBtn1Click();

    // What the printouts read.
    QString TypeCaption() const;       // StaticText1
    QString OperatorName() const;      // CBx_Name
    QString ParametersCaption() const; // StaticText2
    QString Parameters() const;        // ME_par, 12 digits without separators

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* staticText1_;
    QLabel* staticText2_;
    QComboBox* name_;
    QLineEdit* par_;
    QString userParameters_;
};

extern TFormPager* FormPager;

} // namespace zel
