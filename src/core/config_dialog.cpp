#include "core/config_dialog.h"

#include "core/command_rights.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/edition.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/text_room.h"
#include "platform/sounds.h"
#include "core/globals.h"
#include "core/shell_host.h"
#include "core/window_tools.h"
#include "platform/dialogs.h"
#include "platform/folders.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zel {

TFormKonf* FormKonf = nullptr;

namespace {

// Under the program's configuration key, as every form's placement.
QString PlacementKey() { return RegistryKey + QStringLiteral("\\pos"); }

// A port's device field: as wide as a device name of the usual length
// whatever the devices present, so that the list of devices (made again
// each time its page shows) never changes the dialog's width; a longer
// device path shows its end.
void KeepDeviceFieldWidth(QComboBox* combo)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(int(QStringLiteral("/dev/ttyUSB10").size()));
    ShowPathEnd(*combo);
}

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

// A data-directory edit that runs the check when it loses the focus.
class DataPathEdit : public QLineEdit {
public:
    DataPathEdit(TFormKonf* form, QWidget* parent) : QLineEdit(parent), form_(form) {}

protected:
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        // Only when the focus moves on to another control of the dialog:
        // not when a message box or another window takes it (the check's
        // own error box would run the check again), and not when what
        // follows runs the check itself, once: the OK button's closing, a
        // page change (the page control's tabs take the focus for a click
        // on them; the page turned away hides the edit).
        const Qt::FocusReason r = e->reason();
        if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason) return;
        const QWidget* to = QApplication::focusWidget();
        if (to == form_->OkButton() || to == form_->Pages()->tabBar()) return;
        if (isVisible()) form_->CheckDataDirectory();
    }

private:
    TFormKonf* form_;
};

} // namespace

TFormKonf::TFormKonf(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKonf"));
    setWindowTitle(QStringLiteral("Konfiguracja"));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    BuildRsPage();
    BuildModemPage();
    BuildDataPage();
    pages_->setCurrentIndex(0);
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        // A folder typed or chosen with "..." and not checked yet (the
        // focus may have stayed on the button, or gone to "OK" as the
        // page hid) is checked before the refill could throw it away. A
        // folder the check refuses stays in the edit, on the data page the
        // check turns to (the refill of the check's own turn keeps it).
        if (!checking_ && dataPath_->isModified() && !CheckDataDirectory()) return;
        FillActivePage();
    });

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtnOK"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages_);
    lay->addWidget(ok_, 0, Qt::AlignRight);
    // A fixed size that follows the texts: a language module's longer
    // captions, given after the dialog is made, widen it. The page control
    // is as large as its largest page, so that every page shows at one
    // size and the button stays where it is.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    lay->activate();
    KeepPlacement(*this, PlacementKey());

    // F1: the topic of the focused control's page, or of the active page
    // (from "OK", which stands below the pages).
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        ShowContextHelp(focus && pages_->currentWidget()->isAncestorOf(focus) ? focus : pages_->currentWidget());
    });
}

TFormKonf::~TFormKonf()
{
    SavePlacement(*this, PlacementKey());
    if (FormKonf == this) FormKonf = nullptr;
}

void TFormKonf::BuildRsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    pages_->addTab(page, QStringLiteral("    Port RS-232    "));
    page->setProperty("HelpContext", 9001);

    auto* portBox = new QGroupBox(QStringLiteral("Port"), page);
    portBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* portGrid = new QGridLayout(portBox);
    for (int i = 0; i < 6; ++i) {
        port_[size_t(i)] = Radio(portBox, QStringLiteral("Com%1Button").arg(i + 1), QStringLiteral("Com &%1").arg(i + 1));
        portGrid->addWidget(port_[size_t(i)], i / 3, i % 3);
        connect(port_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (filling_ || !on) return;
            RsPortSettings.SetPortName(QStringLiteral("Com%1").arg(i + 1));
            FillDeviceCombo(rsDevice_, RsPortSettings);
        });
    }
    auto* devLabel = new QLabel(QStringLiteral("Urządzenie:"), portBox);
    devLabel->setObjectName(QStringLiteral("LabelDevice"));
    rsDevice_ = new QComboBox(portBox);
    rsDevice_->setObjectName(QStringLiteral("ComboBoxDevice"));
    rsDevice_->setEditable(true);
    rsDevice_->setInsertPolicy(QComboBox::NoInsert);
    KeepDeviceFieldWidth(rsDevice_);
    devLabel->setBuddy(rsDevice_);
    portGrid->addWidget(devLabel, 2, 0);
    portGrid->addWidget(rsDevice_, 2, 1, 1, 2);
    connect(rsDevice_, &QComboBox::currentTextChanged, this, [this] { DeviceEdited(rsDevice_, RsPortSettings); });

    auto group = [&](const char* name, const QString& title, auto& buttons, const QStringList& texts, auto apply) {
        auto* box = new QGroupBox(title, page);
        box->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(box);
        for (int i = 0; i < int(buttons.size()); ++i) {
            buttons[size_t(i)] = Radio(box, QStringLiteral("%1Item%2").arg(QLatin1String(name)).arg(i), texts.at(i));
            l->addWidget(buttons[size_t(i)]);
            connect(buttons[size_t(i)], &QRadioButton::toggled, this, [this, i, apply](bool on) {
                if (!filling_ && on) apply(i);
            });
        }
        box->setEnabled(false); // the link's own values; only the port is chosen
        return box;
    };
    QGroupBox* speedBox = group("RadioGroup2", QStringLiteral("&Baud Rate"), speed_,
                                {QStringLiteral("300"), QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                                 QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                                 QStringLiteral("57600"), QStringLiteral("115200")},
                                [](int i) { RsPortSettings.Speed = uint8_t(i + 1); });
    QGroupBox* sizeBox = group("RadioGroup3", QStringLiteral("&Data Size"), dataSize_,
                               {QStringLiteral("6 bits"), QStringLiteral("7 bits"), QStringLiteral("8 bits")},
                               [](int i) { RsPortSettings.DataBits = uint8_t(i + 2); });
    QGroupBox* stopBox = group("RadioGroup4", QStringLiteral("St&op Bits"), stopBits_,
                               {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")},
                               [](int i) { RsPortSettings.StopBits = uint8_t(i); });
    QGroupBox* parityBox = group("RadioGroup5", QStringLiteral("&Parity"), parity_,
                                 {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                                  QStringLiteral("Mark"), QStringLiteral("Space")},
                                 [](int i) { RsPortSettings.Parity = uint8_t(i); });
    dtr_ = new QCheckBox(QStringLiteral("DT&R "), page);
    dtr_->setObjectName(QStringLiteral("CheckBoxDTR"));
    rts_ = new QCheckBox(QStringLiteral("RT&S "), page);
    rts_->setObjectName(QStringLiteral("CheckBoxRTS"));
    dtr_->setEnabled(false);
    rts_->setEnabled(false);
    connect(dtr_, &QCheckBox::toggled, this, [this](bool on) { if (!filling_) RsPortSettings.DTR = on; });
    connect(rts_, &QCheckBox::toggled, this, [this](bool on) { if (!filling_) RsPortSettings.RTS = on; });

    auto* grid = new QGridLayout(page);
    grid->addWidget(portBox, 0, 0, 1, 4);
    grid->addWidget(speedBox, 1, 0, 2, 1);
    grid->addWidget(sizeBox, 1, 1);
    grid->addWidget(stopBox, 2, 1);
    grid->addWidget(parityBox, 1, 2, 2, 1);
    auto* lines = new QVBoxLayout;
    lines->addWidget(dtr_);
    lines->addWidget(rts_);
    lines->addStretch(1);
    grid->addLayout(lines, 1, 3, 2, 1);
}

void TFormKonf::BuildModemPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    pages_->addTab(page, QStringLiteral("       Modem      "));
    page->setProperty("HelpContext", 9000);

    modemName_ = new QLineEdit(page);
    modemName_->setObjectName(QStringLiteral("EditModem"));
    modemName_->setReadOnly(true);
    QFont bold = modemName_->font();
    bold.setBold(true);
    modemName_->setFont(bold);
    auto* details = new QPushButton(QStringLiteral("Szczegóły"), page);
    details->setObjectName(QStringLiteral("BitBtnSzczegoly"));
    connect(details, &QPushButton::clicked, this, [this] {
        if (ShellHost* shell = Shell()) shell->ShowModemList();
        FillActivePage();
    });
    auto* devLabel = new QLabel(QStringLiteral("Urządzenie:"), page);
    devLabel->setObjectName(QStringLiteral("LabelModemDevice"));
    modemDevice_ = new QComboBox(page);
    modemDevice_->setObjectName(QStringLiteral("ComboBoxModemDevice"));
    modemDevice_->setEditable(true);
    modemDevice_->setInsertPolicy(QComboBox::NoInsert);
    KeepDeviceFieldWidth(modemDevice_);
    devLabel->setBuddy(modemDevice_);
    connect(modemDevice_, &QComboBox::currentTextChanged, this, [this] { DeviceEdited(modemDevice_, ModemPortSettings); });

    auto* dialBox = new QGroupBox(QStringLiteral("Wybieranie"), page);
    dialBox->setObjectName(QStringLiteral("GroupBoxDial"));
    tone_ = Radio(dialBox, QStringLiteral("RadioButtonTone"), QStringLiteral("Tonowe"));
    pulse_ = Radio(dialBox, QStringLiteral("RadioButtonPulse"), QStringLiteral("Impulsowe"));
    dialTone_ = new QCheckBox(QStringLiteral("Kontroluj sygnały centrali tel."), dialBox);
    dialTone_->setObjectName(QStringLiteral("CheckBoxDialTone"));
    auto* dl = new QVBoxLayout(dialBox);
    dl->addWidget(tone_);
    dl->addWidget(pulse_);
    dl->addWidget(dialTone_);
    connect(tone_, &QRadioButton::toggled, this, [this](bool on) { if (!filling_ && on) ModemPortSettings.ToneDialling = 1; });
    connect(pulse_, &QRadioButton::toggled, this, [this](bool on) { if (!filling_ && on) ModemPortSettings.ToneDialling = 0; });
    connect(dialTone_, &QCheckBox::toggled, this, [this](bool on) { if (!filling_) ModemPortSettings.DialToneCheck = on; });

    auto* spkBox = new QGroupBox(QStringLiteral("Głośnik"), page);
    spkBox->setObjectName(QStringLiteral("GroupBoxSpeaker"));
    auto* sl = new QGridLayout(spkBox);
    const QString spk[] = {QStringLiteral("W&yłączony"), QStringLiteral("&Auto"), QStringLiteral("&Włączony")};
    auto* spkGroup = new QButtonGroup(spkBox);
    for (int i = 0; i < 3; ++i) {
        speaker_[size_t(i)] = Radio(spkBox, QStringLiteral("RadioButtonSpeaker%1").arg(i), spk[i]);
        spkGroup->addButton(speaker_[size_t(i)]);
        sl->addWidget(speaker_[size_t(i)], i, 0);
        connect(speaker_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!filling_ && on) ModemPortSettings.Speaker = uint8_t(i);
        });
    }
    auto* volLabel = new QLabel(QStringLiteral("Głośność:"), spkBox);
    volLabel->setObjectName(QStringLiteral("LabelVolume"));
    volume_ = new QSpinBox(spkBox);
    volume_->setObjectName(QStringLiteral("SpinEditVolume"));
    volume_->setRange(1, 3);
    sl->addWidget(volLabel, 0, 1);
    sl->addWidget(volume_, 1, 1);
    connect(volume_, &QSpinBox::valueChanged, this, [this](int v) { if (!filling_) ModemPortSettings.Volume = uint16_t(v); });

    auto* ansBox = new QGroupBox(QStringLiteral("Odbieranie telefonu"), page);
    ansBox->setObjectName(QStringLiteral("GroupBoxAnswer"));
    auto* al = new QGridLayout(ansBox);
    answerAfter_ = Radio(ansBox, QStringLiteral("RadioButtonAfter"), QStringLiteral("&Po "));
    rings_ = new QSpinBox(ansBox);
    rings_->setObjectName(QStringLiteral("SpinEditRings"));
    rings_->setRange(0, 65535);
    answerManual_ = Radio(ansBox, QStringLiteral("RadioButtonManual"), QStringLiteral("&Ręczne"));
    al->addWidget(answerAfter_, 0, 0);
    al->addWidget(rings_, 0, 1);
    auto* ringsLabel = new QLabel(QStringLiteral("dzwonkach"), ansBox);
    ringsLabel->setObjectName(QStringLiteral("LabelRings"));
    al->addWidget(ringsLabel, 0, 2);
    al->addWidget(answerManual_, 1, 0);
    connect(answerAfter_, &QRadioButton::toggled, this, [this](bool on) { if (!filling_) ModemPortSettings.AutoAnswer = on; });
    connect(answerManual_, &QRadioButton::toggled, this, [this](bool on) { if (!filling_) ModemPortSettings.AutoAnswer = !on; });
    connect(rings_, &QSpinBox::valueChanged, this, [this](int v) { if (!filling_) ModemPortSettings.RingCount = uint16_t(v); });

    auto* ctlLabel = new QLabel(QStringLiteral("&Sterowanie"), page);
    ctlLabel->setObjectName(QStringLiteral("LabelControl"));
    control_ = new QComboBox(page);
    control_->setObjectName(QStringLiteral("RadioGroupControl"));
    control_->addItems({QStringLiteral("Automatyczne"), QStringLiteral("Ręczne")});
    // As wide as its items at all times: a language module's items, given
    // after the dialog is made, widen the page before it first shows.
    control_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    control_->setEnabled(false);
    ctlLabel->setBuddy(control_);
    connect(control_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) ModemPortSettings.Control = i == 0 ? 1 : 0;
    });

    auto* grid = new QGridLayout(page);
    grid->addWidget(modemName_, 0, 0, 1, 2);
    grid->addWidget(details, 0, 2);
    grid->addWidget(devLabel, 1, 0);
    grid->addWidget(modemDevice_, 1, 1, 1, 2);
    grid->addWidget(dialBox, 2, 0);
    grid->addWidget(spkBox, 2, 1, 1, 2);
    grid->addWidget(ansBox, 3, 0);
    // The label stands right beside its field, at the top of the cell.
    auto* ctl = new QHBoxLayout;
    ctl->addWidget(ctlLabel);
    ctl->addWidget(control_);
    ctl->addStretch(1);
    grid->addLayout(ctl, 3, 1, 1, 2, Qt::AlignTop);
}

void TFormKonf::BuildDataPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    pages_->addTab(page, QStringLiteral("       Dane        "));
    page->setProperty("HelpContext", 9003);

    auto* label = new QLabel(QStringLiteral("Lokalizacja danych:"), page);
    label->setObjectName(QStringLiteral("LabelDataPath"));
    dataPath_ = new DataPathEdit(this, page);
    dataPath_->setObjectName(QStringLiteral("EditDataPath"));
    ShowPathEnd(*dataPath_);
    label->setBuddy(dataPath_);
    auto* browse = new QPushButton(QStringLiteral("..."), page);
    browse->setObjectName(QStringLiteral("BitBtnBrowse"));
    connect(browse, &QPushButton::clicked, this, &TFormKonf::BrowseClick);
    auto* note = new QLabel(QStringLiteral("Uwaga: program automatycznie ") + QStringLiteral("identyfikuje centrale alarmowe ") +
                                QStringLiteral("na podstawie ich danych zapisanych ") +
                                QStringLiteral("na dysku. Wszystkie zbiory danych ") +
                                QStringLiteral("central alarmowych muszą znajdować ") +
                                QStringLiteral("się w jednym katalogu określonym powyżej."),
                            page);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);
    auto* grid = new QGridLayout(page);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(dataPath_, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(note, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
}

void TFormKonf::FillDeviceCombo(QComboBox* combo, const PortSettings& record)
{
    const bool was = filling_;
    filling_ = true;
    combo->clear();
    combo->addItems(PresentSerialDevices());
    const int n = PortNumber(record.PortName());
    combo->setEnabled(n != 0);
    combo->setEditText(n ? PortDevicePath(record) : QString());
    filling_ = was;
}

void TFormKonf::DeviceEdited(QComboBox* combo, const PortSettings& record)
{
    if (filling_) return;
    const int n = PortNumber(record.PortName());
    if (n == 0) return;
    const QString path = combo->currentText().trimmed();
    ComDevicePaths[size_t(n - 1)] = path == DefaultDevicePath(n) ? QString() : path;
}

void TFormKonf::FillActivePage()
{
    filling_ = true;
    switch (pages_->currentIndex()) {
    case 0: {
        const QString name = RsPortSettings.PortName();
        for (int i = 0; i < 6; ++i) {
            // Only the exact names "Com1".."Com6" select an item.
            port_[size_t(i)]->setAutoExclusive(false);
            port_[size_t(i)]->setChecked(name == QStringLiteral("Com%1").arg(i + 1));
            port_[size_t(i)]->setAutoExclusive(true);
        }
        auto select = [](auto& buttons, int index) {
            for (int i = 0; i < int(buttons.size()); ++i) {
                buttons[size_t(i)]->setAutoExclusive(false);
                buttons[size_t(i)]->setChecked(i == index);
                buttons[size_t(i)]->setAutoExclusive(true);
            }
        };
        select(speed_, RsPortSettings.Speed - 1);
        select(dataSize_, RsPortSettings.DataBits - 2);
        select(stopBits_, RsPortSettings.StopBits);
        select(parity_, RsPortSettings.Parity);
        dtr_->setChecked(RsPortSettings.DTR != 0);
        FillDeviceCombo(rsDevice_, RsPortSettings);
        break;
    }
    case 1:
        modemName_->setText(ModemPortSettings.ModemNameText());
        tone_->setChecked(ModemPortSettings.ToneDialling == 1);
        pulse_->setChecked(ModemPortSettings.ToneDialling != 1);
        dialTone_->setChecked(ModemPortSettings.DialToneCheck != 0);
        if (ModemPortSettings.Speaker <= 2) speaker_[ModemPortSettings.Speaker]->setChecked(true);
        volume_->setValue(ModemPortSettings.Volume);
        answerAfter_->setChecked(ModemPortSettings.AutoAnswer != 0);
        answerManual_->setChecked(ModemPortSettings.AutoAnswer == 0);
        rings_->setValue(ModemPortSettings.RingCount);
        control_->setCurrentIndex(((ModemPortSettings.Control & 0x7F) ^ 1) == 0 ? 0 : 1);
        FillDeviceCombo(modemDevice_, ModemPortSettings);
        break;
    default: break;
    }
    // While a check refuses the edit's folder, the edit keeps it for the
    // user to mend (the check shows the data page to say so).
    if (!checking_) dataPath_->setText(DataDirectory);
    filling_ = false;
}

void TFormKonf::FitToLargestPage()
{
    // Texts given to the pages while they are hidden (a language module's)
    // reach the sizes their layouts keep only when a page shows: each
    // layout inside the pages is made again, the innermost first, so that
    // the dialog is as large as its largest page from the first showing on.
    const QList<QWidget*> inside = pages_->findChildren<QWidget*>();
    for (auto w = inside.crbegin(); w != inside.crend(); ++w) {
        if (QLayout* l = (*w)->layout()) {
            l->invalidate();
            l->activate();
        }
    }
    pages_->updateGeometry();
    layout()->activate();
}

void TFormKonf::setVisible(bool visible)
{
    if (visible) FitToLargestPage();
    QDialog::setVisible(visible);
}

void TFormKonf::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FillActivePage();
    // The texts a language module gives as the dialog shows.
    FitToLargestPage();
}

void TFormKonf::BrowseClick()
{
    // "Katalog danych systemów alarmowych:", the string the DOS import's
    // folder dialog is titled with too.
    const QString dir = QFileDialog::getExistingDirectory(this, LoadStr(64917), dataPath_->text());
    if (dir.isEmpty()) return;
    dataPath_->setText(dir);
    // Not checked yet, as a typed folder: the check comes when the page
    // turns or the dialog closes.
    dataPath_->setModified(true);
}

bool TFormKonf::CheckDataDirectory()
{
    // One check (and one error box) at a time.
    if (checking_) return false;
    checking_ = true;
    const bool ok = CheckDataDirectoryOnce();
    checking_ = false;
    return ok;
}

bool TFormKonf::CheckDataDirectoryOnce()
{
    QString text = dataPath_->text().trimmed();
    if (text.isEmpty()) {
        // One default data folder for the whole program.
        text = DefaultDataFolder();
        QDir().mkpath(text);
    }
    text = WithFinalSlash(text);
    if (QFileInfo(text).isDir()) {
        if (text != DataDirectory) {
            DataDirectory = text;
            ScanDataDirectory(PanelIdList);
        }
        dataPath_->setText(text);
        return true;
    }
    pages_->setCurrentIndex(2);
    dataPath_->setFocus();
    PlaySoundOrBeep(QStringLiteral("Ding"));
    ShowMessage(MsgKind::Error, LoadStr(kWrongDataFolderText).arg(text));
    return false;
}

void TFormKonf::done(int r)
{
    // Escape and Enter both close the dialog as OK does; an invalid data
    // directory keeps it open.
    if (!CheckDataDirectory()) return;
    QDialog::done(Accepted);
    (void)r;
}

} // namespace zel
