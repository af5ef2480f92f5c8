/*
 * Shows the installer's main window and its two modal dialogs, and drives the installation from
 * them. TForm2 keeps the chosen folder and language in its widgets; its Next button asks for the
 * licence, makes the folder, calls Install with a progress callback and shows the outcome. After a
 * success it hands the program's path to TForm3, which writes the shortcuts. The language follows
 * the installation found in the chosen folder until the user clicks one himself. RunSetup creates
 * the application and the window and runs the event loop.
 */
#include "setup/setup_window.h"

#include "core/text_room.h"
#include "setup/setup_shortcuts.h"

#include "platform/private_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zel::setup {

QString DefaultTargetFolder() { return QDir::homePath() + QStringLiteral("/Dravo/Zelmont"); }

// The text is a resource built into the installer; when it cannot be opened the result is an empty
// string.
QString LicenceText()
{
    QFile f(QStringLiteral(":/setup/licence.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

namespace {

// The message memo's lines, each centred (a new text or an appended one
// would otherwise stand at the left).
void ShowCentred(QTextEdit* memo, const QStringList& lines, bool append = false)
{
    if (append) memo->append(lines.join(u'\n'));
    else memo->setPlainText(lines.join(u'\n'));
    // setAlignment works on the paragraphs of the selection, so everything is selected first,
    // lines already there included. Moving the cursor to the start afterwards drops the selection
    // and scrolls back to the top.
    memo->selectAll();
    memo->setAlignment(Qt::AlignCenter);
    memo->moveCursor(QTextCursor::Start);
}

// Of a choice of radio buttons only the checked one is a Tab stop, so that
// the keyboard comes into the choice on it and the arrow keys move the
// choice from there (a click still gives any of them the focus).
void CheckedRadioTakesTab(std::initializer_list<QRadioButton*> choice)
{
    // StrongFocus takes both Tab and click, ClickFocus only the click. The caller must run this
    // again after each change of the checked button, which is why it hangs on the toggled signals.
    for (QRadioButton* b : choice) {
        const Qt::FocusPolicy policy = b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus;
        if (b->focusPolicy() != policy) b->setFocusPolicy(policy);
    }
}

} // namespace

// ---------------------------------------------------------------- licence

TFormLicencjaE::TFormLicencjaE(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLicencjaE"));
    setWindowTitle(QStringLiteral("Licence agreement"));
    setModal(true);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFont(QStringLiteral("Courier New")));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setPlainText(LicenceText());
    RadioButton1 = new QRadioButton(QStringLiteral("I accept"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("I do not accept"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Refusal is the starting state and goes with the disabled Next below: the two must agree,
    // since no click has yet run RadioButton1Click.
    RadioButton2->setChecked(true);
    BtnNext = new QPushButton(QStringLiteral("&Next"), this);
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnNext->setDefault(true);
    BtnNext->setEnabled(false);
    BtnCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // clicked comes only from the user or click(), not from setChecked. Code that sets a button
    // itself must therefore call RadioButton1Click to bring Next up to date, as
    // TForm2::BtnDalejClick does.
    connect(RadioButton1, &QRadioButton::clicked, this, &TFormLicencjaE::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFormLicencjaE::RadioButton1Click);
    for (QRadioButton* b : {RadioButton1, RadioButton2})
        connect(b, &QRadioButton::toggled, this, [this] { CheckedRadioTakesTab({RadioButton1, RadioButton2}); });
    // The first choice was made before the signals were connected, so the Tab stop is set once by
    // hand.
    CheckedRadioTakesTab({RadioButton1, RadioButton2});
    connect(BtnNext, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Memo1, 1);
    lay->addWidget(RadioButton1);
    lay->addWidget(RadioButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnNext);
    buttons->addWidget(BtnCancel);
    lay->addLayout(buttons);
    resize(680, 440);
}

// Serves both radio buttons, so it looks at the state of RadioButton1 and not at which one was
// clicked.
void TFormLicencjaE::RadioButton1Click() { BtnNext->setEnabled(RadioButton1->isChecked()); }

// ---------------------------------------------------------------- shortcuts

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = new QCheckBox(GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(GroupBox1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    auto* g = new QVBoxLayout(GroupBox1);
    g->addWidget(CheckBox1);
    g->addWidget(CheckBox2);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // The shortcuts are written before accept closes the dialog, so created is complete when exec
    // returns. "No" and closing the window write nothing.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(GroupBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);
}

// programPath and workingFolder must be set before the dialog is run. The two boxes are
// independent: with both ticked two entries are written, and created gets the path of each one
// that succeeded. CreateShortcut ignores the group for the desktop.
void TForm3::BitBtn1Click()
{
    const QString group = QStringLiteral("Dravo");
    if (CheckBox1->isChecked()) {
        const QString p = CreateShortcut(programPath, workingFolder, true, group);
        if (!p.isEmpty()) created << p;
    }
    if (CheckBox2->isChecked()) {
        const QString p = CreateShortcut(programPath, workingFolder, false, group);
        if (!p.isEmpty()) created << p;
    }
}

// ---------------------------------------------------------------- main window

TForm2::TForm2(const Payload& payload, QWidget* parent) : QWidget(parent), payload_(payload)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // Only the version is taken from the list here; Install gets the payload itself. A list "a",
    // "1.2", each ended by CR LF, splits into "a", "1.2" and an empty part; the empty one is
    // dropped and "1.2" is the version. Without a list the window still opens, with no version
    // shown.
    if (const std::optional<QByteArray> list = payload.Read(QStringLiteral("FILE_LST"))) {
        QStringList lines = QString::fromUtf8(*list).split(u'\n');
        for (QString& l : lines)
            if (l.endsWith(u'\r')) l.chop(1);
        while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        if (!lines.isEmpty()) version_ = lines.last();
    }

    auto* title = new QLabel(QStringLiteral("ZELMONT"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setItalic(true);
    tf.setPointSize(tf.pointSize() + 8);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: blue"));

    M1 = new QTextEdit(this);
    M1->setObjectName(QStringLiteral("M1"));
    M1->setReadOnly(true);
    M1->setAlignment(Qt::AlignCenter);
    M1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    G1 = new QProgressBar(this);
    G1->setObjectName(QStringLiteral("G1"));
    G1->hide();
    RG1 = new QGroupBox(this);
    RG1->setObjectName(QStringLiteral("RG1"));
    RG1Russian = new QRadioButton(QStringLiteral("Russian"), RG1);
    RG1Russian->setObjectName(QStringLiteral("RG1_0"));
    RG1Russian->setChecked(true);
    RG1English = new QRadioButton(QStringLiteral("English"), RG1);
    RG1English->setObjectName(QStringLiteral("RG1_1"));
    auto* rg = new QHBoxLayout(RG1);
    rg->addWidget(RG1Russian);
    rg->addWidget(RG1English);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(DefaultTargetFolder(), GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The user cannot type a path: he changes the folder through Button1, and the textChanged
    // signal then brings the language up to date.
    Edit1->setReadOnly(true);
    ShowPathEnd(*Edit1);
    Button1 = new QPushButton(GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* gb = new QHBoxLayout(GroupBox1);
    gb->addWidget(Edit1, 1);
    gb->addWidget(Button1);
    BtnDalej = new QPushButton(this);
    BtnDalej->setObjectName(QStringLiteral("BtnDalej"));
    BtnDalej->setDefault(true);
    BtnKoniec = new QPushButton(this);
    BtnKoniec->setObjectName(QStringLiteral("BtnKoniec"));
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnOK->hide();
    // Enter presses the button that has the focus, as in a dialog.
    for (QPushButton* b : {Button1, BtnDalej, BtnKoniec, BtnOK}) b->setAutoDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(M1, 1);
    right->addWidget(G1);
    right->addWidget(RG1);
    right->addWidget(GroupBox1);
    auto* top = new QHBoxLayout;
    top->addWidget(title, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnDalej);
    buttons->addWidget(BtnKoniec);
    buttons->addWidget(BtnOK);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(buttons);
    resize(620, 380);

    // Both dialogs are made once and reused. Form3 must exist before RG1Click runs at the end of
    // this constructor, because RG1Click sets its texts as well.
    Form3 = new TForm3(this);
    FormLicencjaE = new TFormLicencjaE(this);

    connect(RG1Russian, &QRadioButton::clicked, this, &TForm2::RG1Click);
    connect(RG1English, &QRadioButton::clicked, this, &TForm2::RG1Click);
    for (QRadioButton* b : {RG1Russian, RG1English}) {
        // Only a real click marks the language as chosen. FollowInstalledLanguage uses setChecked,
        // which sends toggled but not clicked, so it does not lock its own choice.
        connect(b, &QRadioButton::clicked, this, [this] { languageChosen_ = true; });
        connect(b, &QRadioButton::toggled, this, &TForm2::FollowLanguageTabStop);
    }
    FollowLanguageTabStop();
    connect(Edit1, &QLineEdit::textChanged, this, &TForm2::FollowInstalledLanguage);
    // The default folder was set before the connection was made, so its language is looked up here
    // directly.
    FollowInstalledLanguage();
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(BtnDalej, &QPushButton::clicked, this, &TForm2::BtnDalejClick);
    connect(BtnKoniec, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnOK, &QPushButton::clicked, this, &QWidget::close);
    RG1Click();
}

void TForm2::FollowInstalledLanguage()
{
    // Over an installation Next keeps its language: a user switches it only
    // by choosing the other one.
    if (languageChosen_) return;
    // The text holds native separators, as Button1Click stores it. When InstalledLanguage finds
    // none the comparison is false and Russian is checked, so a change of folder can also turn
    // English back to Russian.
    const bool english = InstalledLanguage(QDir::fromNativeSeparators(Edit1->text())) == SetupLanguage::English;
    (english ? RG1English : RG1Russian)->setChecked(true);
}

void TForm2::FollowLanguageTabStop() { CheckedRadioTakesTab({RG1Russian, RG1English}); }

// Gets the keys the focused widget leaves unused. Before the installation Enter is Next and Escape
// is Cancel. After a success Next is disabled and Cancel hidden, so both press OK. After a failure
// OK stays hidden: Escape presses Exit, and Enter goes to the base class.
void TForm2::keyPressEvent(QKeyEvent* event)
{
    const auto usable = [](QPushButton* b) { return b->isVisible() && b->isEnabled(); };
    QPushButton* button = nullptr;
    // Enter on the numeric keypad carries KeypadModifier, so that one is let through beside no
    // modifier at all.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: button = usable(BtnDalej) ? BtnDalej : BtnOK; break;
        case Qt::Key_Escape: button = usable(BtnKoniec) ? BtnKoniec : BtnOK; break;
        default: break;
        }
    }
    // Tested again because the fallback BtnOK may itself be hidden.
    if (button && usable(button)) button->click();
    else QWidget::keyPressEvent(event);
}

// Sets the texts of the main window and of Form3. It also overwrites the memo and the caption of
// BtnKoniec, so it must not run once an outcome is shown; BtnDalejClick disables RG1 for the
// length of its work.
void TForm2::RG1Click()
{
    // The same English texts for both languages.
    ShowCentred(M1, {QStringLiteral(" "), QStringLiteral("This will install service software"),
                     QStringLiteral("of security system control panels"), QStringLiteral("Dravo Zol, Dax, Halk"),
                     QStringLiteral("ZELMONT"), QStringLiteral(" "), QStringLiteral("version ") + version_});
    RG1->setTitle(QStringLiteral("Language version:"));
    GroupBox1->setTitle(QStringLiteral("Target folder:"));
    Button1->setText(QStringLiteral("Browse..."));
    BtnDalej->setText(QStringLiteral("Next"));
    BtnKoniec->setText(QStringLiteral("Cancel"));
    Form3->setWindowTitle(QStringLiteral("Shortcut"));
    Form3->GroupBox1->setTitle(QStringLiteral("Create shortcut:"));
    Form3->CheckBox1->setText(QStringLiteral("Desktop"));
    Form3->CheckBox2->setText(QStringLiteral("Applications menu"));
    Form3->BitBtn1->setText(QStringLiteral("Yes"));
    Form3->BitBtn2->setText(QStringLiteral("No"));
}

void TForm2::Button1Click()
{
    // The default folder need not exist yet, and then browsing starts at the home folder.
    const QString start = QFileInfo(Edit1->text()).isDir() ? Edit1->text() : QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(this, GroupBox1->title(), start);
    activateWindow();
    // An empty result means the user cancelled, and the old folder stays. A different path sends
    // textChanged and so runs FollowInstalledLanguage.
    if (!chosen.isEmpty()) Edit1->setText(QDir::toNativeSeparators(chosen));
}

void TForm2::BtnDalejClick()
{
    // 1. The licence first; nothing happens without it.
    FormLicencjaE->RadioButton2->setChecked(true);
    // The dialog keeps its state between runs, so each press of Next begins again at refusal.
    // setChecked sends no clicked signal, hence the direct call that disables its Next button.
    FormLicencjaE->RadioButton1Click();
    const bool accepted = FormLicencjaE->exec() == QDialog::Accepted;
    // The keys come here again once a modal window closes (not every
    // window manager, and no window system without one, gives the focus
    // back to the window below it).
    activateWindow();
    if (!accepted) return;
    // 2.-4. The target folder.
    BtnDalej->setEnabled(false);
    RG1->setEnabled(false);
    const QString target = CleanTarget(Edit1->text());
    // The result of mkpath is not needed: the isDir test that follows accepts a folder that was
    // already there and refuses a path where a plain file stands.
    QDir().mkpath(target);
    if (!QFileInfo(target).isDir()) {
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Unable to create folder: ") + target + QStringLiteral(". \nChose another one."));
        activateWindow();
        return;
    }
    // 5.-10. The files, the language, the value.
    ShowCentred(M1, {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                     QStringLiteral("Copy files to target folder...")});
    G1->setValue(0);
    G1->show();
    InstallRequest request;
    request.target = target;
    request.language = RG1English->isChecked() ? SetupLanguage::English : SetupLanguage::Russian;
    request.dataFolder = dataFolder;
    // Install runs in this same thread, so the window is repainted only when the callback handles
    // events. Clicks and keys are held back meanwhile, so no button can start a second run in the
    // middle.
    result_ = Install(request, payload_, [this](int done, int count) {
        // The maximum goes first, as a progress bar ignores a value outside its range: with the
        // default maximum of 100, file 120 of 150 would not show.
        G1->setMaximum(count);
        G1->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    G1->hide();
    QStringList lines = OutcomeLines(result_.status);
    if (result_.status == SetupStatus::Installed) {
        ShowCentred(M1, lines);
        // TForm3 reads these two when "Yes" is pressed, so they are set before exec. Its result is
        // not used: with or without shortcuts the installation is finished.
        Form3->programPath = target + u'/' + QString::fromLatin1(kProgramFile);
        Form3->workingFolder = target;
        Form3->exec();
        activateWindow();
        BtnDalej->setEnabled(false);
        Button1->setEnabled(false);
        // Hiding Cancel is also what makes Escape press OK in keyPressEvent.
        BtnKoniec->hide();
        BtnOK->show();
        BtnOK->setFocus();
        return;
    }
    // The detail goes in before the last line: of three lines it becomes the third and the old
    // third the fourth. This needs OutcomeLines to give at least one line.
    if (!result_.detail.isEmpty()) lines.insert(lines.size() - 1, result_.detail);
    // For OldProgramLocked the outcome replaces the copying message; for the other failures it is
    // added below it.
    ShowCentred(M1, lines, result_.status != SetupStatus::OldProgramLocked);
    BtnDalej->setEnabled(false);
    Button1->setEnabled(false);
    // Only the caption changes; the button still closes the window.
    BtnKoniec->setText(QStringLiteral("Exit"));
    BtnKoniec->setFocus();
}

// The window is made after the application object and destroyed before it, as Qt requires of
// widgets. The payload must live until this returns.
int RunSetup(int argc, char** argv, const Payload& payload)
{
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    TForm2 form(payload);
    form.show();
    return QApplication::exec();
}

} // namespace zel::setup
