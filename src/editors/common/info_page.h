#pragma once
// The information page of the panel editors: the free text Memo1 (at most
// 500 characters, stored when it loses the focus) beside the read-only
// label column Memo2 ("Nazwa:", "Właściciel:", "Adres:", "Uwagi:"). The
// page and its memo carry the help topic of the window's information page
// (Halk 1005, Zol 510, Dax 610), which the window gives from its table of
// pages.
#include <QWidget>

class QPlainTextEdit;

namespace zel {

class TInfoPage : public QWidget {
    Q_OBJECT
public:
    TInfoPage(int helpContext, QWidget* parent = nullptr);
    // Memo1 := InfoText (ten lines for a ".VDF" data file).
    void ShowInfoText();
    // InfoText := Memo1.
    void Memo1Exit();
    void ClearMemo1();
    QPlainTextEdit* Memo1() const { return memo1_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* memo1_;
    QPlainTextEdit* memo2_;
    QString lastText_;
};

} // namespace zel
