#pragma once
// The room a control needs to show its whole text in its own font and style:
// the designed sizes were made for a smaller font, and a translated text is
// often longer than the Polish one.
#include <QPushButton>
#include <QString>

class QLineEdit;
class QWidget;

namespace zel {

// The width a push button needs for its whole text (mnemonic marks not
// counted) and its icon, with the whitespace its style puts between the
// label and the frame on both sides.
int ButtonWidthForText(const QPushButton& button);

// A push button that never asks for less room than its whole text needs,
// whatever text it is given later (a language module's).
class TTextButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// Fixes a window's size at its designed size, or larger where its layout
// needs more room for the texts its controls show now (a language module's
// longer captions): at least as wide as the layout's least width, and as
// high as the layout needs at that width.
void FixSizeForTexts(QWidget& window, const QSize& designed);

// The width a line edit needs to show a text of textWidth pixels whole: the
// edit's own margins and its style's frame around it.
int LineEditWidthForText(const QLineEdit& edit, int textWidth);
// The width a line edit needs for count characters, each as wide as the
// widest of the given ones or of the style's password character (the edit
// may hide what it holds).
int LineEditWidthForCharacters(const QLineEdit& edit, int count, const QString& characters);

} // namespace zel
