#pragma once
// The splash window: shown from the start until the first idle call, and
// shown modally as the About box.
#include <QDialog>

class QLabel;

namespace zel {

class TFormSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // version
    QLabel* Label2 = nullptr; // owner and build date
    QLabel* Label3 = nullptr; // what the program is
    QLabel* Label4 = nullptr; // build time

    void FormCreate();
    void FormShow();
    void Image1Click();
    void Label1MouseDown();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // A click on the free space between and around the labels closes it too.
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFormSplash* FormSplash;

// Owner text of the splash window for an edition.
QString SplashOwnerText(const QString& editionCode);

} // namespace zel
