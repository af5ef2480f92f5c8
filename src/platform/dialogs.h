#pragma once
// Message boxes through one door, so that logic can ask the user and tests
// can answer without a window. The texts are shown exactly as given.
#include <QString>
#include <functional>

class QWidget;

namespace zel {

enum class MsgKind { Information, Warning, Error, Confirmation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    MsgKind kind;
    QString text;
    QString caption;
    MsgButtons buttons;
};

// Shows a modal message box and returns the button pressed.
MsgResult ShowMessage(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      const QString& caption = QString(), QWidget* parent = nullptr);
inline void ShowError(const QString& text) { ShowMessage(MsgKind::Error, text); }
inline void ShowInfo(const QString& text) { ShowMessage(MsgKind::Information, text); }

// Tests: every box goes to the hook instead of the screen (pass an empty
// function to show boxes again).
using MessageHook = std::function<MsgResult(const MessageRequest&)>;
void SetMessageHook(MessageHook hook);

} // namespace zel
