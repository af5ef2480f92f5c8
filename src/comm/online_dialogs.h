#pragma once
// What the on-line engines ask of the dialogs of the on-line operation,
// without a widget header: the trouble list (TFormAwarie) and the RS-232
// connection dialog (TFormRsCon). comm owns the interface; the program's
// wiring binds the dialogs' side (OnlineDialogForms) once at start-up.
namespace zel {

class OnlineDialogs {
public:
    virtual ~OnlineDialogs() = default;
    // The trouble list shows TroubleBits (a Halk or Dax trouble reply), or
    // the Zol keypad's trouble words.
    virtual void ShowTroubles() = 0;
    virtual void ShowZolTroubles() = 0;
    // The RS-232 connection dialog: whether it shows, its step (0..4), and
    // its confirmation without sender (the panel's answer moves it on).
    virtual bool RsConnectionDialogShowing() const = 0;
    virtual int RsConnectionDialogStep() const = 0;
    virtual void RsConnectionDialogAdvance() = 0;
};

// The program's permanent dialogs, each reached while its form exists
// (nothing is done, the dialog counts as not showing, while it does not):
// the trouble list's part is in comm/trouble_list_dialog.cpp, the connection
// dialog's in comm/rs_connection_dialog.cpp.
class OnlineDialogForms final : public OnlineDialogs {
public:
    void ShowTroubles() override;
    void ShowZolTroubles() override;
    bool RsConnectionDialogShowing() const override;
    int RsConnectionDialogStep() const override;
    void RsConnectionDialogAdvance() override;
};

void BindOnlineDialogs(OnlineDialogs* dialogs);
// The bound dialogs; nullptr, reported as a programming error, while unbound.
OnlineDialogs* TheOnlineDialogs();
bool OnlineDialogsBound();

} // namespace zel
