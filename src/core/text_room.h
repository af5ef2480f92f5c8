#pragma once
// The room a control needs to show its whole text in its own font and style:
// the designed sizes were made for a smaller font, and a translated text is
// often longer than the Polish one.
#include <QPushButton>
#include <QString>

class QComboBox;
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

// A field that holds a path (a folder, a device): a path too long for the
// field shows its end (the name of the file, the folder or the device),
// with the whole path as the field's tooltip. The field holds and edits the
// whole path; while it has the keyboard its cursor stays where the user
// puts it, and once the keyboard leaves it the field shows the end again.
void ShowPathEnd(QLineEdit& edit);
// The same for an editable list field (its edit and its tooltip).
void ShowPathEnd(QComboBox& combo);
// Whether a field was made to show the end of its path.
bool ShowsPathEnd(const QWidget& field);

} // namespace zel
