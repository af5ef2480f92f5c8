/*
 * Drives the settings dialog through its widgets and checks the global records behind it,
 * RsPortSettings, ModemPortSettings and DataDirectory. Records flow into the widgets when a page
 * is filled or turned to, and a click on a button writes straight back to its record without OK
 * being pressed. The data folder is different: it is stored when its check passes, and accept()
 * runs that check before the window closes. The later tests show and activate the window first,
 * because focus, Tab and F1 work on the active window.
 */
#include "core/config.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/users.h"
#include "platform/folders.h"
#include "platform/help.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QTest>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

using namespace zel;

namespace {

class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a settings file ReadConfig finds nothing stored, so the test starts from
        // first-run values. The resets come before it because it fills in the records they have
        // just cleared.
        QFile::remove(Registry::FilePath());
        ResetGlobals();
        ResetConfig();
        ResetUsers();
        ReadConfig();
    }
    void TearDown() override
    {
        // The dialog goes before the records it displays are reset, and the null leaves no
        // dangling pointer for the next test. Deleting a null pointer is harmless if a test made
        // no dialog.
        delete FormKonf;
        FormKonf = nullptr;
        ResetConfig();
        ResetUsers();
        ResetGlobals();
    }
    // findChild searches the whole widget tree by object name and gives null for an unknown name
    // or another type. The callers dereference the result at once, so the names used here must
    // match the dialog's.
    template <class T>
    static T* Find(const char* name)
    {
        return FormKonf->findChild<T*>(QLatin1String(name));
    }
};

} // namespace

TEST_F(ConfigDialogTest, PortChoiceWritesTheRecordAndOnlyExactNamesSelect)
{
    FormKonf = new TFormKonf;
    // In capitals the name matches none of the six buttons, although PortNumber accepts the same
    // spelling: the page compares names exactly.
    RsPortSettings.SetPortName(QStringLiteral("COM2"));
    FormKonf->FillActivePage();
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(Find<QRadioButton>(QString(QStringLiteral("Com%1Button").arg(i)).toLatin1())->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("RadioGroup2Item0")->isEnabled()); // speed is the link's own

    Find<QRadioButton>("Com3Button")->click();
    EXPECT_EQ(RsPortSettings.PortName(), QStringLiteral("Com3"));
    auto* device = Find<QComboBox>("ComboBoxDevice");
    // Device numbers start at 0, so the third port stands for /dev/ttyS2.
    EXPECT_EQ(device->currentText(), QStringLiteral("/dev/ttyS2"));
    device->setEditText(QStringLiteral("/dev/pts/9")); // a simulator's pseudo-terminal
    EXPECT_EQ(PortDevicePath(RsPortSettings), QStringLiteral("/dev/pts/9"));
    RsPortSettings.SetPortName(QStringLiteral("Com3"));
    FormKonf->FillActivePage();
    EXPECT_TRUE(Find<QRadioButton>("Com3Button")->isChecked());
    // ReadConfig forces Speed to 4, which is 4800 baud. The button numbers start one lower, so
    // speed 4 checks Item3.
    EXPECT_EQ(Find<QRadioButton>("RadioGroup2Item3")->isChecked(), true); // 4800 baud
}

TEST_F(ConfigDialogTest, ModemPageFollowsTheRecord)
{
    FormKonf = new TFormKonf;
    ModemPortSettings.SetModemNameText(QStringLiteral("Modem X"));
    ModemPortSettings.ToneDialling = 0;
    ModemPortSettings.Speaker = 2;
    ModemPortSettings.AutoAnswer = 1;
    ModemPortSettings.RingCount = 3;
    ModemPortSettings.Control = 0;
    // The record was changed after the dialog was built, so turning to page 1 has to load the new
    // values.
    FormKonf->Pages()->setCurrentIndex(1);
    EXPECT_EQ(Find<QLineEdit>("EditModem")->text(), QStringLiteral("Modem X"));
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonPulse")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("RadioButtonSpeaker2")->isChecked());
    // Control is not the list index: the value 0 selects entry 1.
    EXPECT_EQ(Find<QComboBox>("RadioGroupControl")->currentIndex(), 1); // "Ręczne"
    // Each click changes one field at once: ToneDialling goes from 0 to 1, AutoAnswer from 1 to 0
    // and Speaker from 2 to 0.
    Find<QRadioButton>("RadioButtonTone")->click();
    Find<QRadioButton>("RadioButtonManual")->click();
    Find<QRadioButton>("RadioButtonSpeaker0")->click();
    EXPECT_EQ(ModemPortSettings.ToneDialling, 1);
    EXPECT_EQ(ModemPortSettings.AutoAnswer, 0);
    EXPECT_EQ(ModemPortSettings.Speaker, 0);
}

TEST_F(ConfigDialogTest, DataDirectoryCheck)
{
    FormKonf = new TFormKonf;
    QTemporaryDir other;
    auto* edit = Find<QLineEdit>("EditDataPath");
    test::MessageRecorder boxes;

    edit->setText(other.path());
    EXPECT_TRUE(FormKonf->CheckDataDirectory());
    EXPECT_EQ(DataDirectory, other.path() + u'/');
    EXPECT_TRUE(boxes.Messages().empty());

    const QString missing = other.path() + QStringLiteral("/nie/ma");
    edit->setText(missing);
    // Starting from page 0 shows that the failed check itself turns to page 2, where the edit is.
    FormKonf->Pages()->setCurrentIndex(0);
    EXPECT_FALSE(FormKonf->CheckDataDirectory());
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, QStringLiteral("Niepoprawna nazwa katalogu danych: ") + missing + u'/');
    EXPECT_EQ(FormKonf->Pages()->currentIndex(), 2);
    // A refused folder leaves the last accepted one in place.
    EXPECT_EQ(DataDirectory, other.path() + u'/');

    // Closing is refused while the folder does not exist.
    FormKonf->show(); // showing fills the edit from DataDirectory
    edit->setText(missing);
    FormKonf->accept();
    EXPECT_TRUE(FormKonf->isVisible());
    // An empty edit gives the one default data folder.
    edit->clear();
    FormKonf->accept();
    EXPECT_FALSE(FormKonf->isVisible());
    EXPECT_EQ(DataDirectory, DefaultDataFolder() + u'/');
    EXPECT_TRUE(QDir(DataDirectory).exists());
}


TEST_F(ConfigDialogTest, AMissingDataFolderIsReportedOnceWhateverTakesTheFocus)
{
    // Real message boxes: each takes the focus from the edit while it shows.
    // Both ports chosen: their device fields take part.
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    ModemPortSettings.SetPortName(QStringLiteral("Com2"));
    FormKonf = new TFormKonf;
    FormKonf->show();
    // hasFocus() is true only inside the active window, so the dialog is activated before the edit
    // takes the focus.
    QApplication::setActiveWindow(FormKonf);
    FormKonf->Pages()->setCurrentIndex(2);
    auto* edit = Find<QLineEdit>("EditDataPath");
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTemporaryDir other;
    edit->setText(other.path() + QStringLiteral("/nie/ma"));

    // A real modal box blocks its caller until it closes, so the closer must exist before the
    // click. It lists the names of the windows that appeared.
    test::ModalCloser boxes;
    // OK pressed: one error, the dialog stays open.
    QTest::mouseClick(FormKonf->OkButton(), Qt::LeftButton);
    // Pressing OK takes the focus from the edit and also accepts the dialog, two occasions for the
    // same check. A single entry shows that the error is not doubled.
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("MessageBox")});
    EXPECT_TRUE(FormKonf->isVisible());
    EXPECT_EQ(FormKonf->focusWidget(), edit) << "the edit has the focus back";

    // The focus moved on to another control of the dialog: one error again.
    boxes.shown.clear();
    QApplication::setActiveWindow(FormKonf);
    ASSERT_TRUE(edit->hasFocus());
    // The reason tells a focus handler that the user moved on by Tab, unlike the change of window
    // tested below.
    Find<QPushButton>("BitBtnBrowse")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("MessageBox")});
    EXPECT_EQ(FormKonf->focusWidget(), edit);

    // Another window taking the focus is not the user leaving the edit.
    boxes.shown.clear();
    QWidget elsewhere;
    elsewhere.show();
    // The edit still holds the missing path, so an empty list means that losing the active window
    // does not raise the error.
    QApplication::setActiveWindow(&elsewhere);
    EXPECT_TRUE(boxes.shown.isEmpty());
    FormKonf->hide();
}

// Tab visits the controls of each page and then "OK", and comes back round:
// every stop is a named control of the dialog.
TEST_F(ConfigDialogTest, TabReachesOkFromEveryPageThroughNamedControlsOnly)
{
    // Both ports chosen: their device fields take part.
    RsPortSettings.SetPortName(QStringLiteral("Com1"));
    ModemPortSettings.SetPortName(QStringLiteral("Com2"));
    FormKonf = new TFormKonf;
    FormKonf->show();
    QApplication::setActiveWindow(FormKonf);
    for (int page = 0; page < FormKonf->Pages()->count(); ++page) {
        SCOPED_TRACE(page);
        FormKonf->Pages()->setCurrentIndex(page);
        FormKonf->Pages()->tabBar()->setFocus();
        QApplication::processEvents();
        QStringList stops;
        bool reachedOk = false;
        // The limit of 40 ends the loop if the focus circles without reaching OK.
        for (int i = 0; i < 40 && !reachedOk; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            // An unnamed widget is noted by its class in angle brackets, such as <QLineEdit>,
            // which the check after the loop finds by the first character.
            stops << (f->objectName().isEmpty() ? QStringLiteral("<%1>").arg(QLatin1String(f->metaObject()->className()))
                                                : f->objectName());
            reachedOk = f == FormKonf->OkButton();
        }
        EXPECT_TRUE(reachedOk) << qPrintable(stops.join(u' '));
        for (const QString& s : stops) EXPECT_FALSE(s.startsWith(u'<')) << "an unnamed stop: " << qPrintable(stops.join(u' '));
    }
    FormKonf->hide();
}

// F1 opens the help topic of the page the user is on, from any of its
// controls and from "OK".
TEST_F(ConfigDialogTest, F1OpensTheTopicOfTheActivePage)
{
    test::HelpPages help;
    ASSERT_TRUE(help.Ready());
    QList<QUrl>& opened = help.opened;
    FormKonf = new TFormKonf;
    FormKonf->show();
    QApplication::setActiveWindow(FormKonf);
    // The topic number depends on the page alone: OK lies outside the pages and gives 9001 on page
    // 0 but 9003 on page 2.
    const struct {
        int page;
        const char* control;
        int context;
    } cases[] = {{0, "Com1Button", 9001}, {0, "BitBtnOK", 9001}, {1, "BitBtnSzczegoly", 9000},
                 {1, "SpinEditRings", 9000},  {2, "EditDataPath", 9003}, {2, "BitBtnOK", 9003}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        FormKonf->Pages()->setCurrentIndex(c.page);
        Find<QWidget>(c.control)->setFocus();
        QApplication::processEvents();
        opened.clear();
        // The key goes to the window and not to a widget, so it takes the route of a real key
        // press to whatever holds the focus.
        QTest::keyClick(FormKonf->windowHandle(), Qt::Key_F1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].fragment(), QString::number(c.context));
        EXPECT_TRUE(opened[0].path().endsWith(QStringLiteral("/help/Zelmont.html")));
    }
    FormKonf->Pages()->setCurrentIndex(0);
    FormKonf->hide();
}
