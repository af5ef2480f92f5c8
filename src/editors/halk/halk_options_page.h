#pragma once
// "Opcje" page of the Halk editor, made from its declaration
// (HalkOptionsPageDecl, halk_options_fields.h): option check boxes, radio groups, the
// global-parameter grids SG_T, SG_TMR (pick list ListBox1) and SG_L, the
// ring and delay spins, the clock correction, the keypad addresses SG_ADR,
// the download numbers and codes, and the service password.
//
// The option boxes CheckBox20 and CB_vis of the editor's table stand on the
// monitoring page, whose declaration holds them (HalkOptionBoxDecl).
#include <QWidget>

class QLineEdit;

namespace zel {

class FieldBinder;

class HalkOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkOptionsPage(QWidget* parent = nullptr);
    // FillOptionsPage: every control from PanelData.
    void Fill();
    // The download-code edits follow the logged user's codes right.
    void SetCodeEditsEnabled(bool on);
    FieldBinder* Binder() const { return binder_; }

private:
    QLineEdit* edit2_ = nullptr;
    QLineEdit* edit3_ = nullptr;
    FieldBinder* binder_ = nullptr;
};

} // namespace zel
