// A bench tool, never shipped: a Qt generic plugin that the idle-program
// bench loads into the real program (QT_QPA_GENERIC_PLUGINS) to answer the
// login dialog with the password the bench gave the main user for this run
// (ZELMONT_BENCH_PASSWORD). It acts once, on the dialog's first show, and
// then leaves the program alone: it adds no work to the idle program.
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMetaObject>
#include <QTimer>

#include <cstdio>

namespace {

class LoginAnswer : public QObject {
public:
    explicit LoginAnswer(QString password) : password_(std::move(password))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show || watched->objectName() != QLatin1String("FormHaslo")) return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, watched, [dialog = watched, password = password_] {
            QObject* entry = dialog->findChild<QObject*>(QStringLiteral("Edit1"));
            QObject* ok = dialog->findChild<QObject*>(QStringLiteral("BitBtn1"));
            if (!entry || !ok) {
                std::fprintf(stderr, "BENCH-LOGIN no entry field\n");
                return;
            }
            entry->setProperty("text", password);
            QMetaObject::invokeMethod(ok, "click");
            std::fprintf(stderr, "BENCH-LOGIN answered\n");
        });
        return false;
    }

private:
    QString password_;
};

} // namespace

class ZelmontBenchLoginPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "login_plugin.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QLatin1String("zelmontbenchlogin"), Qt::CaseInsensitive) != 0) return nullptr;
        const QString password = QString::fromLocal8Bit(qgetenv("ZELMONT_BENCH_PASSWORD"));
        if (password.isEmpty()) return nullptr;
        return new LoginAnswer(password);
    }
};

#include "login_plugin.moc"
