// A child the program's tests start as the program starts: its main() is the
// program's own (RunProgram, what src/app/main.cpp runs), and a driver inside
// it takes a user's steps once the program is up. Whatever the process
// inherits (a file-size limit, a signal's disposition) meets the program as it
// would meet the installed one.
//
// The steps: the login as the main user (the default password of a fresh
// home), then the data file ZELMONT_CHILD_OPEN opened, a byte of the panel's
// data changed (offset 100 := 0x77), "Zapisz" (F2); the soft file-size limit
// lifted to the hard one, "Zapisz" again; then the program's end. Every
// message box is told on standard output ("MESSAGE <kind> <text>") and
// answered (the end's question Yes, any other No); so is the state after
// each save ("STATE <PanelType> <byte 100 in hex> <DataFileName>"). Any other
// modal dialog that shows is told ("DIALOG <name>") and closed.
#include "app/app_startup.h"
#include "app/main_window.h"
#include "core/format_profile.h"
#include "core/globals.h"
#include "app/file_commands.h"
#include "platform/dialogs.h"

#include <QAbstractEventDispatcher>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

void Tell(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString OneLine(QString text)
{
    text.replace(u'\r', QStringLiteral("\\r"));
    text.replace(u'\n', QStringLiteral("\\n"));
    return text;
}

void TellState()
{
    Tell(QStringLiteral("STATE %1 %2 %3")
             .arg(int(zel::PanelType))
             .arg(int(zel::PanelData[100]), 2, 16, QLatin1Char('0'))
             .arg(zel::DataFileName));
}

class Driver : public QObject {
public:
    Driver()
    {
        QCoreApplication::instance()->installEventFilter(this);
        zel::SetMessageHook([](const zel::MessageRequest& m) {
            Tell(QStringLiteral("MESSAGE %1 %2").arg(int(m.kind)).arg(OneLine(m.text)));
            if (m.kind == zel::MsgKind::Confirmation) return zel::MsgResult::Yes;
            return m.buttons == zel::MsgButtons::Ok ? zel::MsgResult::Ok : zel::MsgResult::No;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isModal()) return false;
        if (dialog->objectName() == QLatin1String("FormHaslo")) {
            QTimer::singleShot(0, dialog, [this, dialog] { LogIn(dialog); });
        } else {
            Tell(QStringLiteral("DIALOG ") + dialog->objectName());
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
        return false;
    }

private:
    void LogIn(QDialog* dialog)
    {
        auto* entry = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("BitBtn1"));
        if (!entry || !ok) {
            Tell(QStringLiteral("NO LOGIN FIELDS"));
            dialog->reject();
            return;
        }
        entry->setText(zel::Profile().defaultMainPassword);
        // The steps start once the login's idle call is over and the program
        // waits for the user.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &Driver::WhenIdle);
        ok->click();
    }

    void WhenIdle()
    {
        if (started_ || zel::LoggedUser < 0 || !zel::Form1 || QApplication::activeModalWidget()) return;
        started_ = true;
        disconnect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                   &Driver::WhenIdle);
        QTimer::singleShot(0, this, [this] { Steps(); });
    }

    void Steps()
    {
        Tell(QStringLiteral("LOGGED IN"));
        if (!zel::OpenDataFile(qEnvironmentVariable("ZELMONT_CHILD_OPEN"))) Tell(QStringLiteral("NOT OPENED"));
        zel::PanelData[100] = 0x77;
        zel::Form1->Zapisz1->trigger();
        TellState();
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &limit);
        Tell(QStringLiteral("LIMIT LIFTED"));
        zel::Form1->Zapisz1->trigger();
        TellState();
        zel::Form1->close();
    }

    bool started_ = false;
};

void StartDriver() { new Driver; }

} // namespace

// As the program's application object is made.
Q_COREAPP_STARTUP_FUNCTION(StartDriver)

int main(int argc, char** argv) { return zel::RunProgram(argc, argv); }
