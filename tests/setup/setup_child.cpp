// A child the installer's tests start as the installer starts: its main()
// is the installer's own start (RunSetup, what src/setup/setup_main.cpp
// runs) over a small payload whose program file is 20,000 bytes, and a
// driver inside it takes a user's steps: the target folder
// ZELMONT_CHILD_TARGET, the user's files to ZELMONT_CHILD_DATA, Next, the
// licence accepted, no shortcuts. It then tells the window's message
// ("MEMO <line>", one a line) and the outcome ("STATUS <status>") on
// standard output and closes the window.
#include "setup/setup_window.h"
#include "map_payload.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

using namespace zel::setup;

void Tell(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Driver : public QObject {
public:
    Driver() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        if (auto* form = qobject_cast<TForm2*>(watched); form && !started_) {
            started_ = true;
            QTimer::singleShot(0, form, [form] { Install(form); });
        } else if (auto* licence = qobject_cast<TFormLicencjaE*>(watched)) {
            QTimer::singleShot(0, licence, [licence] {
                licence->RadioButton1->click();
                licence->BtnNext->click();
            });
        } else if (auto* shortcuts = qobject_cast<TForm3*>(watched)) {
            QTimer::singleShot(0, shortcuts, [shortcuts] { shortcuts->BitBtn2->click(); });
        }
        return false;
    }

private:
    static void Install(TForm2* form)
    {
        form->Edit1->setText(qEnvironmentVariable("ZELMONT_CHILD_TARGET"));
        form->dataFolder = qEnvironmentVariable("ZELMONT_CHILD_DATA");
        form->BtnDalej->click();
        for (const QString& line : form->M1->toPlainText().split(u'\n'))
            if (!line.trimmed().isEmpty()) Tell(QStringLiteral("MEMO ") + line.trimmed());
        Tell(QStringLiteral("STATUS %1").arg(int(form->LastResult().status)));
        form->close();
    }

    bool started_ = false;
};

void StartDriver() { new Driver; }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)

int main(int argc, char** argv)
{
    const zel::setup::test::MapPayload payload({{QStringLiteral("zelmont.profile"), "profile"},
                                                {QStringLiteral("lang/zelmont.en"), "[strings]\n65272\tEN\n"},
                                                {QStringLiteral("lang/zelmont.ru"), "[strings]\n65272\tRU\n"},
                                                {QStringLiteral("zelmont"), QByteArray(20000, 'z')}});
    return zel::setup::RunSetup(argc, argv, payload);
}
