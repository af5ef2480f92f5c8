#pragma once
// "Powiadamianie" page of the Halk editor: the queues and repetitions, the
// phone numbers SG_tel with their zones and messages, the pager messages
// SG_KomPg (as text while CB_txt is checked, else as digits) and the
// "Pager" button BitBtn6, which shows the pager dialog. Made from its
// declaration (HalkNotificationPageDecl, halk_notification_fields.h); the
// page adds only the mode switch's refresh and the button.
#include <QWidget>

class QCheckBox;

namespace zel {

class FieldBinder;

class HalkNotificationPage : public QWidget {
    Q_OBJECT
public:
    explicit HalkNotificationPage(QWidget* parent = nullptr);
    // TFormDn.FillNotificationPage.
    void Fill();

private:
    void BitBtn6Click();
    QCheckBox* cbTxt_ = nullptr;
    FieldBinder* binder_ = nullptr;
};

} // namespace zel
