/*
 * Runs one modal dialog in two modes, chosen by Prepare from the prompt. As a login it compares
 * the entry with the user table, shows the user's name for kWelcomeMs and closes with that user's
 * number. With another prompt it takes a new password in two separate Ask calls: the first keeps
 * the entry in pending_ and gives -1, the second stores a matching entry and gives -2. Ask returns
 * result_, so it must be set before done() is called.
 */
#include "core/login_dialog.h"

#include "core/held_text_edit.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/users.h"
#include "platform/precise_timer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

TFormHaslo* FormHaslo = nullptr;

namespace {
// The prompt that makes the dialog a login (in the program's language).
QString LoginPrompt() { return LoadStr(kLoginPromptText); }
} // namespace

TFormHaslo::TFormHaslo(QWidget* parent) : QDialog(parent)
{
    // Language modules find a form and its controls by object name, so a renamed one no longer
    // takes its translated text.
    setObjectName(QStringLiteral("FormHaslo"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(LoadStr(kPasswordCaptionText));

    LoadUserTable(UserTable);
    ApplyMainUserDefaults(UserTable);

    prompt_ = new QLabel(LoginPrompt(), this);
    prompt_->setObjectName(QStringLiteral("Label1"));
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("Edit1"));
    entry_->setMaxLength(kPasswordLength);
    entry_->setEchoMode(QLineEdit::Password);
    // Passwords are kept in Windows-1250 (the user table, the data files' key).
    KeepToChars(entry_, Cp1250Holds);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    entry_->setFont(mono);
    // Wide enough for the longest user name of the welcome.
    entry_->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QString(kUserNameLength, u'W')) + 16);
    ok_ = new QPushButton(LoadStr(kPasswordOkText), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(entry_, 1);
    row->addWidget(ok_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(prompt_);
    lay->addLayout(row);
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));

    welcome_ = NewPreciseTimer(this, QString(), kWelcomeMs, true);
    // result_ already holds the user's number when this fires; the timeout only ends the welcome.
    connect(welcome_, &QTimer::timeout, this, [this] { done(Accepted); });
    connect(ok_, &QPushButton::clicked, this, &TFormHaslo::OkClick);
}

void TFormHaslo::Prepare(const QString& prompt, int user)
{
    // The login prompt passed in full counts as a login too, compared in the language now loaded.
    loginMode_ = prompt.isEmpty() || prompt == LoginPrompt();
    prompt_->setText(prompt.isEmpty() ? LoginPrompt() : prompt);
    user_ = user;
    result_ = -1;
    failures_ = 0;
    welcoming_ = false;
    // A welcome still running from an earlier showing would otherwise close the new one.
    welcome_->stop();
    entry_->clear();
    // The welcome lifts this limit, makes the entry read-only and shows its text, so each is set
    // back here. pending_ is left alone, since the repetition arrives in a later Ask.
    entry_->setMaxLength(kPasswordLength);
    entry_->setReadOnly(false);
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setStyleSheet(QString());
}

void TFormHaslo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred over the main window when it is smaller than it.
    if (QWidget* main = parentWidget()) {
        const QRect m = main->frameGeometry();
        // Puts centre on centre: a main window centred at (500, 400) and a 280 x 100 dialog give a
        // top left corner of (361, 351).
        if (width() < m.width() && height() < m.height()) move(m.center() - rect().center());
    }
    entry_->setFocus();
}

int TFormHaslo::Ask(const QString& prompt, int user)
{
    Prepare(prompt, user);
    exec();
    // Closing in any other way than by a right entry gives -1.
    return result_;
}

void TFormHaslo::OkClick()
{
    // OK has the focus during the welcome, so Enter would press it again and check the shown name
    // as a password.
    if (welcoming_) return;
    const QString entry = entry_->text();
    if (loginMode_) {
        const int found = FindUserByPassword(entry);
        if (found > 0) {
            result_ = found;
            pending_.clear();
            welcoming_ = true;
            prompt_->setText(LoadStr(kWelcomeText));
            entry_->setEchoMode(QLineEdit::Normal);
            entry_->setReadOnly(true);
            entry_->setStyleSheet(QStringLiteral("color: blue;"));
            // The limit is for typing a password, not for showing a name.
            entry_->setMaxLength(32767);
            entry_->setText(UserTable[size_t(found)].Name);
            entry_->setCursorPosition(0);
            ok_->setFocus();
            repaint();
            welcome_->start();
            return;
        }
        QApplication::beep();
        entry_->clear();
        // With kMaxFailures at 3, two wrong entries leave the dialog open and the third closes it.
        if (++failures_ >= kMaxFailures) {
            result_ = -1;
            done(Rejected);
        }
        return;
    }

    if (entry.size() >= 4) {
        const QString cut = entry.left(kPasswordLength);
        if (pending_.isEmpty()) {
            pending_ = cut;
        } else if (pending_ == cut && user_ >= 1 && user_ <= kUserCount) {
            // The range check comes first because user_ indexes the table; a repetition that
            // differs changes nothing and leaves the result at -1.
            result_ = -2;
            UserTable[size_t(user_)].Password = cut;
        }
    }
    done(result_ == -2 ? Accepted : Rejected);
}

int AskPassword(const QString& prompt, int user)
{
    if (!FormHaslo) FormHaslo = new TFormHaslo(QApplication::activeWindow());
    return FormHaslo->Ask(prompt, user);
}

} // namespace zel
