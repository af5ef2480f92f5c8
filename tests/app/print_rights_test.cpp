// The printouts right on every way to a printout: the program's permanent
// forms, its wiring and a Halk data set in its editor; a program user
// without the right and the main user, who holds it, take each way. A
// command refused says so; a window's "Drukuj" is greyed for the user
// without the right, and its command refuses him all the same when it runs.
#include "program_fixture.h"

#include "app/idle_handler.h"
#include "app/print_section_dialog.h"
#include "core/grid_printout.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"
#include "core/users.h"
#include "events/event_files.h"
#include "events/event_list_window.h"
#include "events/event_print_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace zel;
using namespace zel::test;

namespace {

// Every modal dialog that shows is noted, handed to `act` (the user's doing
// in it) and then closed, if it still shows.
class ModalActor : public QObject {
public:
    ModalActor() { qApp->installEventFilter(this); }
    ~ModalActor() override { qApp->removeEventFilter(this); }
    std::function<void(QDialog*)> act;
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isModal()) {
            shown << (dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                     : dialog->objectName());
            QTimer::singleShot(0, dialog, [this, dialog] {
                if (act) act(dialog);
                if (dialog->isVisible()) dialog->reject();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

constexpr int kServiceUser = 2; // every right but the printouts

struct PrintRightsTest : ProgramFixture {
    ModalActor modals;
    QStringList reached; // what of the printing ran: "preview", "printer set-up", "text file"
    QString textFile;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        UserTable[kServiceUser].Name = QStringLiteral("Serwisant");
        UserTable[kServiceUser].Password = QStringLiteral("2222");
        UserTable[kServiceUser].Rights = uint16_t(rtAll & ~rtPrint);
        SetPrintPreviewHook([this](QPrinter*, const std::function<void(QPrinter*)>&) {
            reached << QStringLiteral("preview");
            return false;
        });
        SetPrinterSetupHook([this](QPrinter*) {
            reached << QStringLiteral("printer set-up");
            return false;
        });
        textFile = tmp.path() + QStringLiteral("/zdarzenia.txt");
        FormDrukuj->SaveDialog1 = [this] { return textFile; };
        ASSERT_TRUE(NewDataSet(4));
        ASSERT_NE(FormDn, nullptr) << "the Halk editor builds the sections";
    }
    void TearDown() override
    {
        modals.act = nullptr;
        SetPrintPreviewHook(nullptr);
        SetPrinterSetupHook(nullptr);
        if (FormDrukuj) FormDrukuj->SaveDialog1 = nullptr;
        if (FormEV) FormEV->hide();
        CloseServiceWindow(FormDn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }
};

} // namespace

TEST_F(PrintRightsTest, EveryWayToAPrintoutChecksThePrintoutsRight)
{
    const QString noRight = LoadStr(kNoRightText);
    // The event printout goes to a PDF file, the printer it has.
    const QString pdf = tmp.path() + QStringLiteral("/zdarzenia.pdf");
    FormDrukuj->Printer().setOutputFormat(QPrinter::PdfFormat);
    FormDrukuj->Printer().setOutputFileName(pdf);

    // How the user gets there, what the printing does first when he may
    // print, and the "Drukuj" of the window he is in. A dialog the test
    // shows itself stands for any other way into it.
    struct Way {
        const char* name;
        std::function<void()> take;
        const char* reaches;
        std::function<QPushButton*()> button;
    };
    QString ownDialog;
    auto item = [](QAction* action) { return [action] { action->trigger(); }; };
    auto inDialog = [&](QDialog* dialog, std::function<void()> press) {
        return [&, dialog, press] {
            ownDialog = dialog->objectName();
            modals.act = [dialog, press](QDialog* d) {
                if (d == dialog) press();
            };
            dialog->exec();
            modals.act = nullptr;
        };
    };
    auto eventPrintout = [](bool textFile) {
        return [textFile] {
            FormDrukuj->Prepare(0, 0, &EventList, QStringLiteral("Sklep"), QStringLiteral("Zdarzenia"));
            FormDrukuj->CB_TextFile->setChecked(textFile);
            FormDrukuj->BitBtn2Click();
        };
    };
    const std::vector<Way> ways = {
        {"the print menu's Opcje / Strefy", item(main->Opcjestrefy1), "FormDrukSG", nullptr},
        {"the print menu's Wejścia / Wyjścia", item(main->Wejciawyjcia1), "FormDrukSG", nullptr},
        {"the print menu's Monitorowanie", item(main->Monitorowanie1), "FormDrukSG", nullptr},
        {"the print menu's Powiadamianie", item(main->Powoadamianie1), "FormDrukSG", nullptr},
        {"the print menu's Manipulatory LCD", item(main->ManipulatoryLCD1), "FormDrukSG", nullptr},
        {"the print menu's Wybierz...", item(main->Wybr1), "FormPrn", nullptr},
        {"the Wydruki dialog's Drukuj", inDialog(FormPrn, [] { FormPrn->BitBtn2Click(); }), "printer set-up",
         [] { return FormPrn->BitBtn2; }},
        {"the section preview's Drukuj", inDialog(FormDrukSG, [] { FormDrukSG->BitBtn1Click(); }), "preview",
         [] { return FormDrukSG->BitBtn1; }},
        {"the event list's Drukuj",
         [this] {
             main->TB_eventsClick();
             ASSERT_TRUE(FormEV && FormEV->isVisible());
             FormEV->BitBtn2Click();
         },
         "FormDrukuj", [] { return FormEV->BitBtn2; }},
        {"the event printout's Drukuj into a text file", inDialog(FormDrukuj, eventPrintout(true)), "text file",
         [] { return FormDrukuj->BitBtn2; }},
        {"the event printout's Drukuj on the printer", inDialog(FormDrukuj, eventPrintout(false)), "PDF file",
         [] { return FormDrukuj->BitBtn2; }},
    };

    for (const int user : {1, kServiceUser}) {
        LoggedUser = user;
        const bool allowed = user == 1;
        SCOPED_TRACE(allowed ? "the main user" : "a user without the printouts right");
        ApplicationIdle(*main);
        EXPECT_EQ(main->ToolButton7->isEnabled(), allowed) << "the toolbar's Drukuj";
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            messages->Clear();
            reached.clear();
            modals.shown.clear();
            ownDialog.clear();
            QFile::remove(textFile);
            QFile::remove(pdf);
            // The section preview shows what a builder put in it.
            ASSERT_TRUE(BuildPrintSection(PrintSection::OptionsZones));
            way.take();
            QStringList shown = modals.shown;
            shown.removeOne(ownDialog);
            reached << shown;
            if (QFile::exists(textFile)) reached << QStringLiteral("text file");
            if (QFile::exists(pdf)) reached << QStringLiteral("PDF file");
            if (allowed) {
                EXPECT_TRUE(reached.contains(QLatin1String(way.reaches))) << reached.join(u',').toStdString();
                EXPECT_FALSE(messages->Texts().contains(noRight)) << messages->Texts().toStdString();
            } else {
                EXPECT_TRUE(reached.isEmpty()) << "nothing of the printing runs: " << reached.join(u',').toStdString();
                EXPECT_EQ(messages->Texts(), noRight + u'\n') << "the user is told, once";
            }
            if (way.button) {
                EXPECT_EQ(way.button()->isEnabled(), allowed) << "the window's Drukuj";
            }
            if (FormEV) FormEV->hide();
        }
    }
}
