#pragma once
// Message boxes through one door, so that logic can ask the user and tests
// can answer without a window. The program's texts use a carriage return
// (alone or before a line feed) as a line break; the box shows each as one.
#include <QString>
#include <functional>

class QWidget;

namespace zel {

enum class MsgKind { Information, Warning, Error, Confirmation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesCancel, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    MsgKind kind;
    QString text;
    QString caption;
    MsgButtons buttons;
    // A question whose Yes (or Ok) destroys data: Enter gives the safe
    // answer (No, or Cancel where the box has no No).
    bool safeDefault = false;
};

// Shows a modal message box and returns the button pressed. The box belongs
// to the window the user works in (the active modal dialog, else the active
// window; the given parent only when none is active), and stays on top while
// a window that stays on top shows, so that it is never hidden behind one.
// Its default button is the first of Ok and Yes.
MsgResult ShowMessage(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      const QString& caption = QString(), QWidget* parent = nullptr);
// The same for a question that can destroy data (a file replaced, an entry
// deleted, data read over the open ones): its default button is No (Cancel
// where the box has no No), so that Enter keeps the data.
MsgResult AskBeforeDestroying(const QString& text, MsgButtons buttons = MsgButtons::YesNo,
                              const QString& caption = QString(), QWidget* parent = nullptr);
inline void ShowError(const QString& text) { ShowMessage(MsgKind::Error, text); }
inline void ShowInfo(const QString& text) { ShowMessage(MsgKind::Information, text); }

// The text as the box shows it: CR LF and a lone CR become line breaks.
QString MessageDisplayText(const QString& text);
// The window a box asked for with that parent belongs to.
QWidget* MessageOwner(QWidget* requested);

// Modal dialogs and the windows that stay on top. A window manager keeps a
// window that stays on top (the link trace, the session window, the keypads,
// the level chart ...) above every ordinary window, and so above an
// ordinary modal dialog, which then waits hidden behind it. Once installed,
// every modal window the program shows (its boxes, its file dialogs, its
// own dialogs and Qt's) is made, as it shows, transient for the window that
// stays on top and came up last, which window managers keep it above; with
// none showing it stays transient for its own parent. A modal dialog that
// closes forgets a button that had the focus (the one that closed it), so
// that the next showing does not start on it: Enter is again its default
// button's; and the window that was active before it showed is active
// again (the window manager would give the keyboard to the window it was
// transient for), unless another window came up meanwhile. A file dialog
// shown so gets columns that fit their texts (FitFileDialogColumns). The
// program's wiring installs it (once; a second call does nothing).
void KeepModalDialogsAbove();
bool ModalDialogsKeptAbove();
// The window that stays on top a dialog shown now goes above: of the
// visible windows with the hint (other than `except` and its own windows),
// the one shown or activated last; nullptr when none shows.
QWidget* StayOnTopWindowShowing(const QWidget* except = nullptr);
// Before a hidden dialog of the program's doors shows (message boxes, file
// dialogs): it gets the stay-on-top hint itself while such a window shows,
// and loses a hint this gave it before when none shows. A dialog that stays
// on top by design keeps its hint.
void PrepareModalDialog(QWidget& dialog);

// Tests: every box goes to the hook instead of the screen (pass an empty
// function to show boxes again). The hook sees the text as given.
using MessageHook = std::function<MsgResult(const MessageRequest&)>;
void SetMessageHook(MessageHook hook);

} // namespace zel
