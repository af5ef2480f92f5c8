// The program's windows as a user meets them: the placement the windows keep
// from one start to the next.
#include "comm/link_trace_window.h"
#include "core/config_dialog.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/program_users_dialog.h"
#include "core/window_tools.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace zel {
namespace {

class FormWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        savedKey = RegistryKey;
        RegistryKey = QStringLiteral("Software\\Dravo\\zelmont-form-windows");
    }
    void TearDown() override
    {
        RegistryKey = savedKey;
        ResetGlobals();
    }
    QString savedKey;
};

TEST_F(FormWindowsTest, TheTraceUsersAndConfigurationWindowsKeepTheirPlacementUnderTheProgramsKey)
{
    struct Window {
        const char* caption;
        std::function<QWidget*()> make;
        bool keepsSize; // the configuration dialog is fixed-size
    };
    const Window windows[] = {
        {"FormTesty", [] { return static_cast<QWidget*>(new TFormTesty); }, true},
        {"Użytkownicy programu", [] { return static_cast<QWidget*>(new TFormProgUser); }, true},
        {"Konfiguracja", [] { return static_cast<QWidget*>(new TFormKonf); }, false},
    };
    for (const Window& w : windows) {
        const QString caption = QString::fromUtf8(w.caption);
        SCOPED_TRACE(caption.toStdString());
        std::unique_ptr<QWidget> form(w.make());
        ASSERT_EQ(form->windowTitle(), caption);
        const QSize designed = form->size();
        form->move(120, 90);
        if (w.keepsSize) form->resize(designed + QSize(40, 30));
        form.reset(); // destroyed at the end of the program

        Registry pos(Registry::FullKey{RegistryKey + QStringLiteral("\\pos")});
        EXPECT_TRUE(pos.ValueExists(caption)) << "stored under the program's key";
        Registry root(Registry::FullKey{QStringLiteral("\\pos")});
        EXPECT_FALSE(root.ValueExists(caption)) << "nothing at the settings' root";

        form.reset(w.make()); // the next start
        EXPECT_EQ(form->pos(), QPoint(120, 90));
        EXPECT_EQ(form->size(), w.keepsSize ? designed + QSize(40, 30) : designed);
    }
}

} // namespace
} // namespace zel
