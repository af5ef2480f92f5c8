#pragma once
// The call-in data-file choice dialog "Wybierz". Permanent form: created at
// start-up, lives to the end; its list is rebuilt by every ListMatchingFiles.
// The matching itself is in call_in_choice.
#include "core/call_in_choice.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace zel {

class TFormIdList : public QDialog {
    Q_OBJECT
public:
    explicit TFormIdList(QWidget* parent = nullptr);

    // Empties the list and fills it with the matching entries of PanelIdList.
    void ListMatchingFiles(uint8_t type, const QString& panelCode, const QString& computerCode);
    int Count() const { return matches_.Count(); }
    const MatchingFiles& Matches() const { return matches_; }
    // The selected name and the PanelIdList index kept with it (-1: none).
    QString SelectedName() const;
    int SelectedIndex() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitListHeight();

    MatchingFiles matches_;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Otwórz"
    QPushButton* BitBtn2 = nullptr; // "Anuluj"
};

extern TFormIdList* FormIdList;

} // namespace zel
