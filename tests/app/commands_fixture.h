#pragma once
// A program folder and a data directory of their own for the command tests:
// the shipped templates and the format profile copied, empty definition
// files (every parameter undefined), the main user logged in.
#include "app/comm_commands.h"
#include "app/wiring.h"
#include "platform/file_dialogs.h"
#include "core/users.h"
#include "core/config.h"
#include "core/data_files.h"
#include "core/deferred_messages.h"
#include "core/editor_services.h"
#include "app/file_commands.h"
#include "core/globals.h"
#include "app/panel_commands.h"
#include "platform/folders.h"
#include "editor_doubles.h"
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
    QTemporaryDir tmp;
    QString prog, data;
    std::unique_ptr<MessageRecorder> messages;
    QString openAnswer, saveAnswer;

    void SetUp() override
    {
        ResetGlobals();
        ResetEditorServices();
        ResetFileCommands();
        ResetCommCommands();
        ResetPanelCommands();
        ResetLinkControl();
        prog = tmp.path() + QStringLiteral("/prog");
        data = tmp.path() + QStringLiteral("/Dane/");
        QDir().mkpath(prog);
        QDir().mkpath(data);
        const QDir shipped(QCoreApplication::applicationDirPath());
        for (const QString& f : shipped.entryList({QStringLiteral("*.wzr"), QStringLiteral("*.profile")}, QDir::Files))
            QFile::copy(shipped.filePath(f), prog + QLatin1Char('/') + f);
        for (const char* d : kDefinitionFiles) {
            QFile f(prog + QLatin1Char('/') + QLatin1String(d));
            f.open(QIODevice::WriteOnly);
        }
        qputenv("ZELMONT_PROGRAM_DIR", QFile::encodeName(prog));
        DataDirectory = data;
        RecentFiles.clear();
        LoggedUser = 1;
        UserTable[1].Rights = 0xFFFF;
        DataFileKey = QStringLiteral("4321");
        PendingErrorMessage.clear();
        PendingInfoMessage.clear();
        // The program's own wiring; the file dialogs answer from the test.
        WireProgram();
        SetFileDialogHook([this](const FileDialogRequest& r) {
            return r.kind == FileDialogKind::Open ? openAnswer : saveAnswer;
        });
        messages = std::make_unique<MessageRecorder>(MsgResult::No);
    }

    void TearDown() override
    {
        messages.reset();
        SetFileDialogHook({});
        qunsetenv("ZELMONT_PROGRAM_DIR");
        ResetEditorServices();
        ResetFileCommands();
        ResetCommCommands();
        ResetPanelCommands();
        ResetLinkControl();
        ResetSharedState();
    }

    // The shipped definition files in place of the empty ones: the
    // identifiers where the panels keep them.
    void UseShippedDefinitionFiles()
    {
        const QDir shipped(QCoreApplication::applicationDirPath());
        for (const char* d : kDefinitionFiles) {
            QFile::remove(prog + QLatin1Char('/') + QLatin1String(d));
            QFile::copy(shipped.filePath(QLatin1String(d)), prog + QLatin1Char('/') + QLatin1String(d));
        }
    }

    // Save-as answers: the dialog returns this path.
    void SaveDialogReturns(const QString& path) { saveAnswer = path; }
    void OpenDialogReturns(const QString& path) { openAnswer = path; }

    // A data set of a type written to path (through New and Save as).
    void MakeDataFile(int tag, const QString& path, uint8_t marker = 0x5A)
    {
        ASSERT_TRUE(NewDataSet(tag));
        PanelData[100] = marker;
        SaveDialogReturns(path);
        ASSERT_TRUE(SaveAsCommand()) << messages->Texts().toStdString();
    }

    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace zel::test
