#pragma once
// "Manipulatory LCD" page of the Halk editor: the keypad tabs TCNrLcd
// ("LCD 1" .. "LCD 4") over the sub-pages "    Opcje    ", "Nazwy i
// komunikaty" and "Nazwy Użytkowników" (PageControl1), the transfer buttons
// of the group "&Komunikacja" and the button that opens the input display
// dialog. Every control works on the selected keypad's image in LcdData
// through the kit's shared codecs; nothing is marked as changed (LcdData
// has no reference copy). The three sub-pages are made from their
// declarations (LcdOptionsPage, LcdNamesPage, LcdUsersPage in
// lcd_keypad_fields.h); the page builds the keypad tabs, the page control
// and the transfer group around them.
//
// HalkLcdRawPage is the service page "_LCD_", made from LcdRawPage: the
// four images as bytes.
#include <QWidget>

class QPushButton;
class QTabBar;
class QTabWidget;

namespace zel {

class FieldBinder;

class HalkLcdPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkLcdPage(QWidget* parent = nullptr);

    // TCNrLcd tab index + 1.
    int SelectedKeypad() const;
    // Fills the active sub-page from the selected keypad's image.
    void PageControl1Change();

    // "Odczyt", "Zapis": a transfer of the selected keypad, only while the
    // link is idle and the logged user holds the read (and write) right.
    void BitBtn1Click();
    void BitBtn2Click();
    // "Przerwij": the transfer in progress is abandoned (CommState 0).
    void BitBtn3Click();
    // "Wyświetlanie wejść": the input display dialog for the selected keypad.
    void BitBtn5Click();

    void SetBitBtn1Enabled(bool on);
    void SetBitBtn2Enabled(bool on);
    void SetBitBtn3Enabled(bool on);

private:
    QWidget* BuildOptions();
    QWidget* BuildNames();
    QWidget* BuildUsers();
    void UpdateBitBtn5();

    QTabBar* tcNrLcd_ = nullptr;
    QTabWidget* pageControl1_ = nullptr;
    QWidget* options_ = nullptr;
    QWidget* names_ = nullptr;
    QWidget* users_ = nullptr;
    FieldBinder* optionsBinder_ = nullptr;
    FieldBinder* namesBinder_ = nullptr;
    FieldBinder* usersBinder_ = nullptr;
    QPushButton* bitBtn_[3] = {};
    QPushButton* bitBtn5_ = nullptr;
};

class HalkLcdRawPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkLcdRawPage(QWidget* parent = nullptr);
    // Fills SG1 from the image of the keypad selected in TC1.
    void TC1Change();

private:
    QTabBar* tc1_ = nullptr;
    FieldBinder* binder_ = nullptr;
};

} // namespace zel
