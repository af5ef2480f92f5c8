/*
 * Gives each command test a temporary program folder and data directory, freshly reset modules and
 * a logged-in user with full rights, and supplies window doubles that record calls. SetUp resets
 * the modules first, then builds the folders, points the program at them and installs the
 * handlers; TearDown takes all of this back, because globals, hooks and the environment variable
 * outlive a single test. A derived fixture with its own SetUp has to call this one before it
 * installs hooks. The doubles register themselves in the global form pointers, through which the
 * commands reach them.
 */
#pragma once
// A program folder and a data directory of their own for the command tests:
// the shipped templates and the format profile copied, empty definition
// files (every parameter undefined), the main user logged in.
#include "core/comm_commands.h"
#include "core/users.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h"
#include "core/file_commands.h"
#include "core/globals.h"
#include "core/panel_commands.h"
#include "platform/folders.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace zel::test {

inline const char* const kDefinitionFiles[] = {"halk1.dfc", "halk2.dfc", "halk3.dfc", "zol50.dfc", "dax62.dfc"};

struct CommandsFixture : ::testing::Test {
    // Removed with all its content when the fixture is destroyed, so files written by a test do
    // not reach the next one.
    QTemporaryDir tmp;
    QString prog, data;
    std::unique_ptr<MessageRecorder> messages;
    int deferredShown = 0;
    UserTableType savedUsers{};

    void SetUp() override
    {
        ResetGlobals();
        ResetEditorServices();
        ResetFileCommands();
        ResetCommCommands();
        ResetPanelCommands();
        prog = tmp.path() + QStringLiteral("/prog");
        // The trailing slash matters: tests append a file name directly, as in data + "dax.c".
        data = tmp.path() + QStringLiteral("/Dane/");
        QDir().mkpath(prog);
        QDir().mkpath(data);
        // The shipped files are taken from the folder of the test executable and copied, so a test
        // may change them without touching the originals.
        const QDir shipped(QCoreApplication::applicationDirPath());
        for (const QString& f : shipped.entryList({QStringLiteral("*.wzr"), QStringLiteral("*.profile")}, QDir::Files))
            QFile::copy(shipped.filePath(f), prog + QLatin1Char('/') + f);
        // Opening for writing is enough to create each file; the QFile destructor closes it at
        // zero length.
        for (const char* d : kDefinitionFiles) {
            QFile f(prog + QLatin1Char('/') + QLatin1String(d));
            f.open(QIODevice::WriteOnly);
        }
        qputenv("ZELMONT_PROGRAM_DIR", QFile::encodeName(prog));
        DataDirectory = data;
        RecentFiles.clear();
        LoggedUser = 1;
        // Has to come before the next line, or the table restored in TearDown would keep the full
        // rights.
        savedUsers = UserTable;
        UserTable[1].Rights = 0xFFFF;
        DataFileKey = QStringLiteral("4321");
        PendingErrorMessage.clear();
        PendingInfoMessage.clear();
        // The handler captures this, so TearDown must remove it before the fixture is gone.
        SetDeferredMessageHandler([this] { ++deferredShown; });
        RegisterFileCommands();
        messages = std::make_unique<MessageRecorder>(MsgResult::No);
    }

    void TearDown() override
    {
        messages.reset();
        SetDeferredMessageHandler(nullptr);
        SetFileMenuHooks(nullptr, nullptr);
        SetDataFileNameSource(nullptr);
        SetDataSetFolderSource(nullptr);
        // The variable belongs to the whole process and would otherwise lead later tests to a
        // deleted folder.
        qunsetenv("ZELMONT_PROGRAM_DIR");
        ResetEditorServices();
        ResetFileCommands();
        ResetCommCommands();
        ResetPanelCommands();
        DataDirectory.clear();
        RecentFiles.clear();
        // Tests such as RightsAreCheckedWhereTheCommandsRun lower the rights of user 1; this
        // undoes it.
        UserTable = savedUsers;
        ResetGlobals();
    }

    // Save-as answers: the dialog returns this path.
    void SaveDialogReturns(const QString& path)
    {
        // The path is captured by value, so the caller may pass a temporary. The answer holds for
        // each later call until another one is set.
        CommandShell().GetSaveFileName = [path](const QString&, const QString&, const QString&, const QString&) {
            return path;
        };
    }
    void OpenDialogReturns(const QString& path)
    {
        CommandShell().GetOpenFileName = [path](const QString&, const QString&, const QString&) { return path; };
    }

    // A data set of a type written to path (through New and Save as).
    void MakeDataFile(int tag, const QString& path, uint8_t marker = 0x5A)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on unless it
        // checks for the failure.
        ASSERT_TRUE(NewDataSet(tag));
        // The marker is saved with the data, so a test can tell which of several files was loaded.
        PanelData[100] = marker;
        SaveDialogReturns(path);
        ASSERT_TRUE(SaveAsCommand()) << messages->Texts().toStdString();
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// A radio base or GSM window double would need the whole interface; the
// editors double records what the commands call.
class FakeHalkEditor : public HalkEditorServices {
public:
    FakeHalkEditor() { FormDn = this; }
    // The pointer is cleared only if it still names this object, so destroying an older double
    // does not unregister a newer one.
    ~FakeHalkEditor() override { if (FormDn == this) FormDn = nullptr; }
    QWidget* Widget() override { return nullptr; }
    bool IsShowing() const override { return showing; }
    void ShowWindow() override { showing = true; ++shown; }
    // The object must come from new and may not be used after this call.
    void CloseWindow() override { delete this; }
    void PC1Change() override { ++refreshed; }
    void ShowInfoText() override {}
    void Memo1Exit() override { ++memoCommits; }
    void ClearMemo1() override { ++memoClears; }
    void SetBitBtn1Enabled(bool) override {}
    void SetBitBtn2Enabled(bool) override {}
    void SetBitBtn3Enabled(bool) override {}
    QString TabSheetLCDCaption() const override { return QStringLiteral("Manipulatory LCD (4)"); }
    void PrintPageInfo() override { built.push_back("info"); }
    void PrintPageOptionsZones() override { built.push_back("options"); }
    void PrintPageInputsOutputs() override { built.push_back("inout"); }
    void PrintPageMonitoring() override { built.push_back("monitoring"); }
    void PrintPageNotification() override { built.push_back("notification"); }
    void PrintPageLcd() override { built.push_back("lcd"); }
    bool showing = false;
    int shown = 0, refreshed = 0, memoCommits = 0, memoClears = 0;
    // Names of the printed pages in the order in which they were built.
    std::vector<std::string> built;
};

class FakeRadioBase : public RadioBaseServices {
public:
    // The log is borrowed: the double writes into the test's own vector, so its entries mix with
    // the other calls in true order, and the vector must outlive it.
    explicit FakeRadioBase(std::vector<std::string>* log) : log_(log) { FormRbz = this; }
    ~FakeRadioBase() override { if (FormRbz == this) FormRbz = nullptr; }
    QWidget* Widget() override { return nullptr; }
    bool IsShowing() const override { return showing; }
    void ShowWindow() override { showing = true; log_->push_back("rbz show"); }
    void CloseWindow() override { delete this; }
    QString ControllerVersion() const override { return controller; }
    bool LevelMonitoring() const override { return false; }
    void Button1Click() override { log_->push_back("rbz read"); }
    void Button2Click() override { log_->push_back("rbz cancel"); }
    void Button3Click() override { log_->push_back("rbz write"); }
    void FillDeviceGrid() override { log_->push_back("rbz devices"); }
    void FillBaseSettings() override { log_->push_back("rbz settings"); }
    // Logged under a name of its own, so that a direct FormShow call can be told from ShowWindow.
    void FormShow() override { log_->push_back("rbz formshow"); }
    void ReceiveBaseFrame() override {}
    bool showing = false;
    // Returned by ControllerVersion; empty until a test sets it.
    QString controller;

private:
    std::vector<std::string>* log_;
};

} // namespace zel::test
