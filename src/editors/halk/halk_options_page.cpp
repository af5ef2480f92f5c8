#include "editors/halk/halk_options_page.h"

#include "core/edit_controls.h"
#include "core/field_binder.h"
#include "core/field_codecs.h"
#include "core/string_grid.h"
#include "core/users.h"
#include "core/window_tools.h"
#include "editors/halk/halk_options_fields.h"
#include "editors/halk/halk_texts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

QGroupBox* Group(const char* name, const QString& caption, QWidget* parent)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

QCheckBox* OptionBox(const HalkOptionBox& b, QWidget* parent)
{
    auto* c = new QCheckBox(QString::fromUtf8(b.caption), parent);
    c->setObjectName(QString::fromLatin1(b.name));
    c->setProperty("Tag", b.tag);
    return c;
}

const HalkOptionBox& Box(const char* name)
{
    for (const HalkOptionBox& b : HalkOptionBoxes())
        if (qstrcmp(b.name, name) == 0) return b;
    qFatal("no option box %s", name);
}

QSpinBox* Spin(const char* name, int min, int max, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    return s;
}

QLineEdit* Edit(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// A code edit shows '*' for each character; its speed button shows the
// text while it is held, when `allowed`.
QToolButton* RevealButton(const char* name, QLineEdit* edit, std::function<bool()> allowed, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("?"));
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    MakeRevealButton(b, edit, std::move(allowed));
    return b;
}

} // namespace

QCheckBox* MakeHalkOptionBox(const char* name, QWidget* parent) { return OptionBox(Box(name), parent); }

HalkOptionsPage::HalkOptionsPage(QWidget* form, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HalkOptionsPage"));
    setProperty("HelpContext", 1010);
    Build();
    std::vector<ControlRow> rows = HalkOptionRows();
    for (ControlRow& r : rows)
        if (r.control == QLatin1String("SpinEdit_kor")) r.after = [this] { binder_->FillControl(QStringLiteral("Edit1")); };
    binder_ = new FieldBinder(form, std::move(rows), HalkOptionGrids());
}

void HalkOptionsPage::Build()
{
    auto* page = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    page->addLayout(left);
    page->addLayout(middle);
    page->addLayout(right);
    page->addStretch(1);

    // Global parameters: times, timers with their pick list, counting inputs.
    QGroupBox* global = Group("GroupBox5", QStringLiteral("Parametry globalne"), this);
    auto* gl = new QVBoxLayout(global);
    auto* sgT = new TStringGrid(2, 4, 1, 0, global);
    sgT->setObjectName(QStringLiteral("SG_T"));
    sgT->SetColWidths({160, 70});
    const QStringList titles = HalkGlobalTimeTitles();
    for (int r = 0; r < 4; ++r) sgT->SetCells(0, r, titles[r]);
    sgT->FitToCells();
    gl->addWidget(sgT);

    auto* sgTmr = new TStringGrid(5, 5, 1, 1, global);
    sgTmr->setObjectName(QStringLiteral("SG_TMR"));
    sgTmr->SetColWidths({40, 50, 50, 150, 20});
    const char* const tmrTitles[] = {"Timer", "Zał.", "Wył.", "Funkcja", "P"};
    for (int c = 0; c < 5; ++c) sgTmr->SetCells(c, 0, QString::fromUtf8(tmrTitles[c]));
    for (int r = 1; r <= 4; ++r) sgTmr->SetCells(0, r, u' ' + QString::number(r));
    sgTmr->FitToCells();
    gl->addWidget(sgTmr);
    auto* listBox1 = new QListWidget(global);
    listBox1->setObjectName(QStringLiteral("ListBox1"));
    listBox1->hide();

    auto* sgL = new TStringGrid(4, 3, 1, 1, global);
    sgL->setObjectName(QStringLiteral("SG_L"));
    sgL->SetColWidths({160, 40, 40, 40});
    sgL->SetCells(0, 0, QStringLiteral("Liczniki wejść liczących"));
    for (int c = 1; c <= 3; ++c) sgL->SetCells(c, 0, u' ' + QString::number(c));
    sgL->SetCells(0, 1, QStringLiteral("Maksimum licznika"));
    sgL->SetCells(0, 2, QStringLiteral("Czas zliczania") + u'(' + HalkUnitSeconds() + u')');
    sgL->FitToCells();
    gl->addWidget(sgL);
    left->addWidget(global);

    // Printing options.
    QGroupBox* printing = Group("GroupBox6", QStringLiteral("Opcje drukowania"), this);
    auto* pl = new QVBoxLayout(printing);
    pl->addWidget(OptionBox(Box("CheckBox1"), printing));
    pl->addWidget(new TRadioGroup(QStringLiteral("RG_BPS"), QStringLiteral("Transmisja"),
                                  {QStringLiteral("1200"), QStringLiteral("2400")}, printing));
    pl->addWidget(OptionBox(Box("CheckBox2"), printing));
    const bool german = EditionCode() == QLatin1String("GE");
    pl->addWidget(new TRadioGroup(QStringLiteral("RG_PA"), QStringLiteral("Parzystość"),
                                  {QStringLiteral("Brak"), german ? QStringLiteral("ungerade") : QStringLiteral("Odd"),
                                   german ? QStringLiteral("gerade") : QStringLiteral("Even")},
                                  printing));
    left->addWidget(printing);
    left->addWidget(new TRadioGroup(QStringLiteral("RG_56"), QStringLiteral("Transmisja na OUT") + QStringLiteral("5/6"),
                                    {QStringLiteral("Nie"), QStringLiteral("Format PC16OUT"),
                                     QStringLiteral("Format UA"), QStringLiteral("Format LV&&BY")},
                                    this));
    left->addStretch(1);

    // Dialer options.
    QGroupBox* dialer = Group("GroupBox7", QStringLiteral("Opcje dialera"), this);
    auto* dl = new QGridLayout(dialer);
    int row = 0;
    for (const char* n : {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9",
                          "CheckBox10", "CheckBox11"})
        dl->addWidget(OptionBox(Box(n), dialer), row++, 0, 1, 2);
    dl->addWidget(new TRadioGroup(QStringLiteral("RG_TP"), QStringLiteral("Wybieranie"),
                                  {QStringLiteral("Impulsowe"), QStringLiteral("Tonowe")}, dialer),
                  row++, 0, 1, 2);
    dl->addWidget(new TRadioGroup(QStringLiteral("RG_PRatio"), QStringLiteral("Wybieranie impulsowe"),
                                  {QStringLiteral("1/2"), QStringLiteral("1/1,5")}, dialer),
                  row++, 0, 1, 2);
    auto* label1 = new QLabel(QStringLiteral("Ilość dzwonków:"), dialer);
    label1->setObjectName(QStringLiteral("Label1"));
    dl->addWidget(label1, row, 0);
    dl->addWidget(Spin("SE_dz", 0, 7, dialer), row++, 1);
    auto* label2 = new QLabel(QStringLiteral("Opóźnienie awarii tel.:"), dialer);
    label2->setObjectName(QStringLiteral("Label2"));
    dl->addWidget(label2, row, 0);
    dl->addWidget(Spin("SE_tdel", 0, 99, dialer), row++, 1);
    middle->addWidget(dialer);

    // Clock correction.
    QGroupBox* clock = Group("GroupBox9", QStringLiteral("Korekta zegara"), this);
    auto* cl = new QHBoxLayout(clock);
    cl->addWidget(Spin("SpinEdit_kor", -19, 19, clock));
    auto* lx = new QLabel(QStringLiteral("sek./24h"), clock);
    lx->setObjectName(QStringLiteral("Lx"));
    cl->addWidget(lx);
    QLineEdit* edit1 = Edit("Edit1", 2, clock);
    edit1->setReadOnly(true);
    edit1->setFixedWidth(30);
    cl->addWidget(edit1);
    middle->addWidget(clock);

    // Keypad addresses.
    QGroupBox* keypads = Group("GroupBoxAdr", QStringLiteral("Adresy manipulatorów"), this);
    auto* kl = new QVBoxLayout(keypads);
    auto* sgAdr = new TStringGrid(5, 5, 1, 1, keypads);
    sgAdr->setObjectName(QStringLiteral("SG_ADR"));
    sgAdr->SetColWidths({50, 20, 20, 20, 20});
    for (int c = 1; c <= 4; ++c) sgAdr->SetCells(c, 0, u' ' + QString(QChar(u'A' + c - 1)));
    for (int r = 1; r <= 4; ++r) sgAdr->SetCells(0, r, QStringLiteral("CLK ") + QString::number(r));
    sgAdr->FitToCells();
    DisableControl(sgAdr);
    kl->addWidget(sgAdr);
    middle->addWidget(keypads);
    middle->addStretch(1);

    // Panel options.
    QGroupBox* options = Group("GroupBox8", QStringLiteral("Opcje"), this);
    auto* ol = new QVBoxLayout(options);
    for (const char* n : {"CheckBox12", "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16", "CheckBox17",
                          "CheckBox18", "CheckBox19", "CheckBox21", "CheckBox22", "CheckBox23", "CheckBox24",
                          "CheckBox25", "CheckBox26", "CheckBox27"})
        ol->addWidget(OptionBox(Box(n), options));
    right->addWidget(options);

    // Downloading.
    QGroupBox* dwnl = Group("GroupBoxDwnl", QStringLiteral("Downloading"), this);
    auto* wl = new QGridLayout(dwnl);
    auto label = [dwnl](const char* name, const QString& text) {
        auto* l = new QLabel(text, dwnl);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    QLineEdit* telDwnl = Edit("EditTelDwnl", 16, dwnl);
    new KeyFilter(telDwnl, KeepOnly(QStringLiteral(",0123456789DEFW"), true), true);
    QLineEdit* telPc = Edit("TelDwnlPC", 16, dwnl);
    new KeyFilter(telPc, PhoneNumberKeys(), true);
    edit2_ = Edit("Edit2", 6, dwnl);
    edit3_ = Edit("Edit3", 6, dwnl);
    for (QLineEdit* e : {edit2_, edit3_}) new KeyFilter(e, KeepOnly(QStringLiteral("0123456789ABCDEF"), true));
    auto codesRight = [] { return LoggedUserHas(rtCodes); };
    wl->addWidget(label("Label12", QStringLiteral("Nr telefonu do centrali:")), 0, 0);
    wl->addWidget(telDwnl, 0, 1, 1, 2);
    wl->addWidget(label("Label14", QStringLiteral("Hasło komunikacji centrali:")), 1, 0);
    wl->addWidget(edit2_, 1, 1);
    wl->addWidget(RevealButton("SpeedButton1", edit2_, codesRight, dwnl), 1, 2);
    wl->addWidget(label("Label13", QStringLiteral("Nr telefonu do komputera:")), 2, 0);
    wl->addWidget(telPc, 2, 1, 1, 2);
    wl->addWidget(label("Label15", QStringLiteral("Hasło komunikacji komp.:")), 3, 0);
    wl->addWidget(edit3_, 3, 1);
    wl->addWidget(RevealButton("SpeedButton2", edit3_, codesRight, dwnl), 3, 2);
    right->addWidget(dwnl);

    // Service password: shown in clear to the main user only.
    QGroupBox* service = Group("GroupBoxSerw", QStringLiteral("Hasło serwisowe"), this);
    auto* sl = new QHBoxLayout(service);
    QLineEdit* edit4 = Edit("Edit4", 6, service);
    new KeyFilter(edit4, KeepOnly(QStringLiteral("0123456789"), false));
    sl->addWidget(edit4);
    sl->addWidget(RevealButton("SpeedButton3", edit4, LoggedUserIsMain, service));
    right->addWidget(service);
    right->addStretch(1);
}

void HalkOptionsPage::SetCodeEditsEnabled(bool on)
{
    for (QLineEdit* e : {edit2_, edit3_}) on ? EnableControl(e) : DisableControl(e);
}

void HalkOptionsPage::Fill()
{
    binder_->Fill();
}

} // namespace zel
