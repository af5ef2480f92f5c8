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
};

// Shows a modal message box and returns the button pressed. The box belongs
// to the window the user works in (the active modal dialog, else the active
// window; the given parent only when none is active), and stays on top while
// a window that stays on top shows, so that it is never hidden behind one.
MsgResult ShowMessage(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      const QString& caption = QString(), QWidget* parent = nullptr);
inline void ShowError(const QString& text) { ShowMessage(MsgKind::Error, text); }
inline void ShowInfo(const QString& text) { ShowMessage(MsgKind::Information, text); }

// The text as the box shows it: CR LF and a lone CR become line breaks.
QString MessageDisplayText(const QString& text);
// The window a box asked for with that parent belongs to.
QWidget* MessageOwner(QWidget* requested);

// Tests: every box goes to the hook instead of the screen (pass an empty
// function to show boxes again). The hook sees the text as given.
using MessageHook = std::function<MsgResult(const MessageRequest&)>;
void SetMessageHook(MessageHook hook);

} // namespace zel
