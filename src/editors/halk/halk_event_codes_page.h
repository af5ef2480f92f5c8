#pragma once
// The event-code sub-pages of the Halk editor's monitoring page: "Kody  -
// wejścia" (SG_KodyWE), "Kody - strefy" (SG_KodyStrX over SG_KodySTR) and
// "Kody - system" (SG_Sys1, SG_sys2, the test transmission MaskEdit1 and
// ME_OMtest, the mains-failure delay SE_ACdel), each made from its
// declaration (halk_event_codes_fields.h).
#include <QWidget>

namespace zel {

class FieldBinder;
class TStringGrid;

class HalkInputCodesPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkInputCodesPage(QWidget* parent = nullptr);
    // TFormDn.FillInputCodesPage.
    void Fill();

private:
    TStringGrid* grid_;
    FieldBinder* binder_;
};

class HalkZoneCodesPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkZoneCodesPage(QWidget* parent = nullptr);
    // TFormDn.FillZoneCodesPage.
    void Fill();

private:
    FieldBinder* binder_;
};

class HalkSystemCodesPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkSystemCodesPage(QWidget* parent = nullptr);
    // TFormDn.FillSystemCodesPage.
    void Fill();

private:
    FieldBinder* binder_;
};

} // namespace zel
