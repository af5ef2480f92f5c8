/*
 * Shows the state kept in ModemProc.W as a dialog with a log memo, buttons, connection choices and
 * a tray icon, and passes the user's clicks and keys back to ModemProc. The logic reaches the
 * window through SessionWindowView, whose calls go to FormModProc when that is set. StateChanged
 * copies W into the controls, so a change in the logic shows after that call and the controls hold
 * no decisions of their own. Showing, activating and closing the window are reported to ModemProc
 * from the Qt event handlers.
 */
#include "comm/session_window.h"

#include "comm/clock_dialog.h"
#include "comm/dax_keypad_window.h"
#include "comm/halk_keypad_window.h"
#include "comm/modem_list_dialog.h"
#include "comm/trouble_list_dialog.h"
#include "comm/zol_keypad_window.h"
#include "core/edition.h"
#include "core/id_list_dialog.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/text_room.h"
#include "core/window_tools.h"
#include "platform/screen.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace zel {

// Null while no window is reachable: the SessionWindowView methods test it before each call, and
// the destructor clears it if it still points to the window going away.
TFormModProc* FormModProc = nullptr;

namespace {

// The constructor restores the placement from this key and the destructor saves to it, so both
// must keep using the same one.
const QString kPlacementKey() { return RegistryKey + QStringLiteral("\\pos"); }

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    // A button asks for the room of its whole caption, whichever the state
    // or the language module gives it.
    auto* b = new TTextButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then click
    // one that the user did not choose.
    b->setAutoDefault(false);
    return b;
}

// Accepts null. A hidden window is skipped because close() would send it a close event even though
// it is not on the screen.
void CloseIfShowing(QWidget* w)
{
    if (w && w->isVisible()) w->close();
}

} // namespace

TFormModProc::TFormModProc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormModProc"));
    // With CustomizeWindowHint the title bar gets just what is listed here, a title without a
    // close button, so the user closes the window through its buttons.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setAlignment(Qt::AlignCenter);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);

    Memo1 = new TLogMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Memo1->setFont(fixed);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    Memo1->setPalette(pal);

    BitBtnQ = Button(this, "BitBtnQ", QStringLiteral("&Odbierz"));
    BitBtnSusp = Button(this, "BitBtnSusp", QStringLiteral("Zawieś"));
    BitBtnCall = Button(this, "BitBtnCall", QStringLiteral("&Połącz"));
    BitBtnOK = Button(this, "BitBtnOK", QStringLiteral("OK"));
    BitBtnTak = Button(this, "BitBtnTak", QStringLiteral("&Minimalizuj"));
    BitBtnNie = Button(this, "BitBtnNie", QStringLiteral("&Zamknij"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtnQ, BitBtnSusp, BitBtnCall, BitBtnOK, BitBtnTak, BitBtnNie}) {
        buttons->addWidget(b);
        b->installEventFilter(this);
    }
    Memo1->installEventFilter(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* choose = new QHBoxLayout(Panel1);
    choose->setContentsMargins(2, 0, 2, 0);
    auto* connectLabel = new QLabel(QStringLiteral("   Połącz:"), Panel1);
    connectLabel->setObjectName(QStringLiteral("LabelConnect"));
    choose->addWidget(connectLabel);
    RB_zd = new QRadioButton(QStringLiteral("zdalnie"), Panel1);
    RB_zd->setObjectName(QStringLiteral("RB_zd"));
    RB_loc = new QRadioButton(QStringLiteral("lokalnie"), Panel1);
    RB_loc->setObjectName(QStringLiteral("RB_loc"));
    RB_Daxbm = new QRadioButton(QStringLiteral("Dax bez manip."), Panel1);
    RB_Daxbm->setObjectName(QStringLiteral("RB_Daxbm"));
    for (QRadioButton* r : {RB_zd, RB_loc, RB_Daxbm}) {
        choose->addWidget(r);
        r->installEventFilter(this);
    }
    // Checked before the toggled handlers are connected below, so this first choice does not reach
    // ChooseConnection.
    RB_zd->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(StaticText1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Przywr1 = PopupMenu1->addAction(QStringLiteral("Przywróć"));
    Przywr1->setObjectName(QStringLiteral("Przywr1"));
    ModemTrayIcon = new QSystemTrayIcon(this);
    ModemTrayIcon->setObjectName(QStringLiteral("ModemTrayIcon"));
    ModemTrayIcon->setContextMenu(PopupMenu1);
    // A tray icon needs a picture to be seen, so a standard one stands in when the window has no
    // icon.
    ModemTrayIcon->setIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon());

    connect(BitBtnQ, &QPushButton::clicked, this, [] { ModemProc.BitBtnQClick(); });
    connect(BitBtnSusp, &QPushButton::clicked, this, [] { ModemProc.BitBtnSuspClick(); });
    connect(BitBtnCall, &QPushButton::clicked, this, [] { ModemProc.BitBtnCallClick(); });
    // Goes through closeEvent, which tells ModemProc by FormClose; the other buttons leave the
    // decision to ModemProc.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtnTak, &QPushButton::clicked, this, [] { ModemProc.BitBtnTakClick(); });
    connect(BitBtnNie, &QPushButton::clicked, this, [] { ModemProc.BitBtnNieClick(); });
    const auto choice = [](QRadioButton* r, ConnectChoice c) {
        connect(r, &QRadioButton::toggled, r, [c](bool on) {
            // A change of choice toggles two radio buttons, one off and one on. Going from remote
            // to local, RB_zd reports false and is ignored, and RB_loc reports true and calls
            // ChooseConnection(Local). A choice that W already holds is not reported again.
            if (on && ModemProc.W.choice != c) ModemProc.ChooseConnection(c);
        });
    };
    choice(RB_zd, ConnectChoice::Remote);
    choice(RB_loc, ConnectChoice::Local);
    choice(RB_Daxbm, ConnectChoice::DaxNoKeypad);
    connect(Przywr1, &QAction::triggered, this, [] { ModemProc.Przywr1Click(); });
    connect(ModemTrayIcon, &QSystemTrayIcon::activated, this, [](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) ModemProc.Przywr1Click();
    });

    KeepPlacement(*this, kPlacementKey());
    ModemProc.FormCreate();
    // The logic reaches the window once it is FormModProc; the state shown
    // gives the window its size.
    StateChanged();
}

TFormModProc::~TFormModProc()
{
    // The logic no longer reaches the window from here on.
    if (FormModProc == this) FormModProc = nullptr;
    SavePlacement(*this, kPlacementKey());
}

// ---------------------------------------------------------------- the view the wiring binds

void SessionWindowView::StateChanged()
{
    // Without a window the commands do nothing and the queries answer false, so the logic can call
    // them at any time.
    if (FormModProc) FormModProc->StateChanged();
}
void SessionWindowView::ShowWindow()
{
    if (FormModProc) FormModProc->ShowWindow();
}
void SessionWindowView::HideWindow()
{
    if (FormModProc) FormModProc->HideWindow();
}
bool SessionWindowView::IsShowing() const { return FormModProc && FormModProc->IsShowing(); }
void SessionWindowView::CloseWindow()
{
    if (FormModProc) FormModProc->CloseWindow();
}
bool SessionWindowView::ModemDialogShowing() const { return FormModProc && FormModProc->ModemDialogShowing(); }
void SessionWindowView::CloseOnlineWindows()
{
    if (FormModProc) FormModProc->CloseOnlineWindows();
}
// Without a window the answer is left untouched; with one, a cancelled dialog empties it.
bool SessionWindowView::AskPhoneNumber(QString* answer) { return FormModProc && FormModProc->AskPhoneNumber(answer); }
int SessionWindowView::ChooseCallInFile(uint8_t type, const QString& panelCode)
{
    // -1 is also what the window returns when nothing is chosen, so the caller has one case to
    // handle.
    return FormModProc ? FormModProc->ChooseCallInFile(type, panelCode) : -1;
}

// Can be called at any time, also when nothing changed: the texts, the visibility and the memo are
// compared with what is shown before they are set.
void TFormModProc::StateChanged()
{
    const SessionWindowState& s = ModemProc.W;
    if (windowTitle() != s.caption) setWindowTitle(s.caption);
    if (StaticText1->text() != s.staticText1) StaticText1->setText(s.staticText1);

    // The memo: new lines are added, a changed one rewrites it.
    if (s.memo != shownMemo_) {
        // With lines A, B shown and A, B, C in the state, the sizes are 3 and 2 and the first two
        // match, so the loop starts at index 2 and adds C alone. A, X or just A fails the test and
        // the whole text is set again. This relies on shownMemo_ matching the memo, so lines must
        // not be put into Memo1 elsewhere.
        const bool grows = s.memo.size() > shownMemo_.size() &&
                           std::equal(shownMemo_.begin(), shownMemo_.end(), s.memo.begin());
        if (grows) {
            for (int i = int(shownMemo_.size()); i < s.memo.size(); ++i) Memo1->AddLine(s.memo[i]);
        } else {
            Memo1->SetLines(s.memo.join(u'\n'));
        }
        shownMemo_ = s.memo;
    }

    const auto visible = [](QWidget* w, bool on) {
        // isVisibleTo tells whether the control would show with its parent. isVisible is false for
        // every control of a hidden window, so a control switched off in that time would be passed
        // over and appear at the next show.
        if (w->isVisibleTo(w->parentWidget()) != on) w->setVisible(on);
    };
    visible(BitBtnQ, s.qVisible);
    visible(BitBtnSusp, s.suspVisible);
    visible(BitBtnCall, s.callVisible);
    visible(BitBtnOK, s.okVisible);
    visible(BitBtnTak, s.takVisible);
    visible(BitBtnNie, s.nieVisible);
    if (BitBtnNie->text() != s.nieCaption) BitBtnNie->setText(s.nieCaption);
    visible(Panel1, s.panel1Visible);
    Panel1->setEnabled(s.Panel1Enabled());
    RB_Daxbm->setEnabled(s.daxbmEnabled);
    QRadioButton* chosen = s.choice == ConnectChoice::Local        ? RB_loc
                           : s.choice == ConnectChoice::DaxNoKeypad ? RB_Daxbm
                                                                    : RB_zd;
    if (!chosen->isChecked()) {
        // The choice comes from the logic here, so it must not return to it as a user's click. The
        // button that loses its check still emits toggled(false), which the handler ignores.
        const QSignalBlocker block(chosen);
        chosen->setChecked(true);
    }
    // Comes after the captions and the visibility, because the minimum size depends on both.
    FitToTexts(s.height);

    if (QSystemTrayIcon::isSystemTrayAvailable() && ModemTrayIcon->isVisible() != s.trayVisible)
        ModemTrayIcon->setVisible(s.trayVisible);
    if (ModemTrayIcon->toolTip() != s.trayHint) ModemTrayIcon->setToolTip(s.trayHint);
}

void TFormModProc::FitToTexts(int designedHeight)
{
    // The designed size, or what the controls shown need for their captions
    // in the window's fonts (the radio captions of Panel1 in the system's
    // font, a translated caption); the window does not narrow again, so
    // that it keeps its width from one state to the next.
    const QSize need = QSize(kDesignedWidth, designedHeight).expandedTo(minimumSizeHint());
    // If the designed width were 300 and a state needed 340, the window would become 340 wide and
    // stay so when the next state needs 310. The height has no such memory and follows each state.
    fittedWidth_ = std::max(fittedWidth_, need.width());
    const QSize size(fittedWidth_, need.height());
    // The limits are compared too, since a window that happens to have the right size may not be
    // fixed to it yet. An unchanged size is left alone, as event() comes here on every layout
    // request.
    if (size != this->size() || minimumSize() != size || maximumSize() != size) setFixedSize(size);
}

bool TFormModProc::event(QEvent* event)
{
    const bool done = QDialog::event(event);
    // A caption changed (a state's, or a language module's): the room it
    // needs is kept.
    if (event->type() == QEvent::LayoutRequest) FitToTexts(ModemProc.W.height);
    return done;
}

void TFormModProc::ShowWindow()
{
    // For a hidden window this runs showEvent, which refreshes the controls and informs ModemProc;
    // for one already showing, raise() does the visible work.
    show();
    raise();
}

// Hiding sends no close event, so FormClose does not run and the session logic is not told of a
// close.
void TFormModProc::HideWindow() { hide(); }

bool TFormModProc::ModemDialogShowing() const { return FormModem && FormModem->isVisible(); }

void TFormModProc::CloseOnlineWindows()
{
    CloseIfShowing(FormAwarie);
    CloseIfShowing(FormZegar);
    CloseIfShowing(FormKeypad);
    CloseIfShowing(FormKeypadZol);
    CloseIfShowing(FormKeypadDax);
}

// Blocks until the dialog ends. The result tells OK from cancel, not whether a number was typed:
// OK on an empty field gives true with an empty answer. The pointer is written unchecked and must
// not be null.
bool TFormModProc::AskPhoneNumber(QString* answer)
{
    // As wide as its caption needs in the title bar (its prompt and field
    // alone would leave the caption cut).
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PhoneNumberDialog"));
    dialog.setWindowTitle(LoadStr(kPhoneNumberCaptionText));
    dialog.setLabelText(LoadStr(kPhoneNumberPromptText));
    KeepWideEnoughForTitle(dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    *answer = ok ? dialog.textValue() : QString();
    return ok;
}

// Returns the index in the list filled by this same call, or -1 when there is no list window, no
// file matches (the dialog is then not shown) or the user cancels.
int TFormModProc::ChooseCallInFile(uint8_t type, const QString& panelCode)
{
    if (!FormIdList) return -1;
    FormIdList->ListMatchingFiles(type, panelCode, QString());
    if (FormIdList->Count() == 0) return -1;
    if (FormIdList->exec() != QDialog::Accepted) return -1;
    return FormIdList->SelectedIndex();
}

void TFormModProc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The controls are brought up to date before FormShow runs. FormActivate may run again from
    // changeEvent when the window then becomes active, so one showing can call it twice.
    StateChanged();
    ModemProc.FormShow();
    ModemProc.FormActivate();
}

void TFormModProc::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Qt sends ActivationChange both on gaining and on losing the activation; isActiveWindow picks
    // the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ModemProc.FormActivate();
}

void TFormModProc::closeEvent(QCloseEvent* event)
{
    event->accept();
    // If FormClose leads to another close event, that one is accepted and ends here, so FormClose
    // is not entered a second time.
    if (closing_) return;
    closing_ = true;
    ModemProc.FormClose();
    closing_ = false;
    done(QDialog::Rejected); // also ends a modal showing (the modem test)
}

void TFormModProc::keyPressEvent(QKeyEvent* event)
{
    // FormKeyDown is asked first, whatever the key. Escape stops here even when the logic has no
    // use for it, because QDialog would reject the dialog on it, past closeEvent and FormClose.
    if (ModemProc.FormKeyDown() || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returning true keeps the key from the control, so Space or Enter taken by FormKeyDown does not
// also press the focused button. A key that neither FormKeyDown nor the control takes travels on
// to keyPressEvent, where FormKeyDown is asked again.
bool TFormModProc::eventFilter(QObject* watched, QEvent* event)
{
    // The memo and the buttons pass their keys to the window first.
    if (event->type() == QEvent::KeyPress && ModemProc.FormKeyDown()) return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace zel
