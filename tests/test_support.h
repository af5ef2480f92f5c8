#pragma once
// Helpers shared by the tests.
#include "core/config.h"
#include "core/shell_host.h"
#include "platform/dialogs.h"

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>

#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

namespace zel {
struct PrintGrid;
}

namespace zel::test {

// Collects every message box instead of showing it, answering with a fixed
// result (or a queue of results). Restores the previous state on exit.
class MessageRecorder {
public:
    explicit MessageRecorder(MsgResult answer = MsgResult::Ok);
    ~MessageRecorder();
    void QueueAnswer(MsgResult r) { queue_.push_back(r); }
    // Runs while a box stands, before it is answered: as the user reads a
    // modal box, the program's events go on (run the event loop in it).
    void WhileShown(std::function<void(const MessageRequest&)> f) { whileShown_ = std::move(f); }
    const std::vector<MessageRequest>& Messages() const { return messages_; }
    QString Texts() const; // all texts, one a line
    void Clear() { messages_.clear(); }

private:
    MsgResult answer_;
    std::vector<MsgResult> queue_;
    std::vector<MessageRequest> messages_;
    std::function<void(const MessageRequest&)> whileShown_;
};

// The core's shared state back to a fresh start (globals, configuration,
// program users, the editor and module window variables): what every test
// that touches it puts back at its end.
void ResetSharedState();

// The private folder the test program runs in (HOME and the XDG folders
// point below it).
QString TestHome();
// Folder of tests/data in the source tree.
QString TestDataDir();
// A name of its own for a simulator's side channel (a Unix socket in the
// abstract namespace: a socket's path is too short for a file below a long
// temporary folder).
QString SideChannelName(const QString& what);

// An event buffer (as EventBuffer holds it) of the panel's events
// first..last, newest first: event n is a system event n % 45 on day
// 1 + n % 28 of March, at address 4 n.
std::vector<uint8_t> SystemEventBuffer(int first, int last);

// Mode bits of a file (07777), -1 when it does not exist.
int FileMode(const QString& path);
// While it lives the process creates files with no umask at all, so that a
// file that is not created private shows it (group and others get every bit
// the creator asked for).
class NoUmask {
public:
    NoUmask();
    ~NoUmask();
    NoUmask(const NoUmask&) = delete;
    NoUmask& operator=(const NoUmask&) = delete;

private:
    unsigned old_;
};

// Text of a PDF file through pdftotext -layout (all pages, or one page);
// "<pdftotext failed>" when it cannot be read. Pages are ended by '\f'.
QString PdfText(const QString& path, int page = 0);
// The document title a PDF file carries ("" when none).
QString PdfTitle(const QString& path);
// Page count of a PDF file through pdfinfo, -1 when unknown.
int PdfPages(const QString& path);

// Runs the event loop until the condition holds or the limit passes (the
// limit only bounds a failing test). The loop waits for events between its
// looks, so the main window's idle work runs in it as in the program.
bool WaitFor(const std::function<bool()>& condition, int limitMs = 8000);

// Sleeps until the monotonic clock (the one Qt's timers run on) stands at
// the millisecond of its second. A pause started there is one a coarse
// timer ends early: Qt rounds a coarse timer's time to a nearby preferred
// fraction of a second (the full and the half second first), by up to 5 %
// of its interval, so that 500 ms started at .510 end at .000, 10 ms early.
void SleepToClockPhase(int millisecond);

// Count of trace lines that begin with the text.
int TraceCount(const QString& prefix);
bool TraceHas(const QString& part);

// The master side of a pseudo-terminal, played by the test.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    QString SlavePath() const { return slave_; }
    void Write(const QByteArray& bytes);
    QByteArray ReadAvailable(int waitMs = 0);
    int MasterFd() const { return master_; }
    // The far end goes away, as an unplugged adapter or a killed simulator.
    void CloseMaster();

private:
    int master_ = -1;
    int heldSlave_ = -1;
    QString slave_;
};

// Points a port record ("Com<n>") at a device path, 8 data bits, 1 stop bit.
void UseDevice(PortSettings& settings, int comNumber, const QString& devicePath);

// A stand-in for the program's shell in the tests of the layers below it:
// bound while it lives, it counts what the core asks of the shell.
class TestShellHost : public ShellHost {
public:
    TestShellHost();
    ~TestShellHost() override;
    void ShowDeferredMessage() override;
    bool SaveOpenDataSet() override;
    void DefinitionLoaded() override;
    QString StatusVersionText() const override;
    void ShowModemList() override;
    QString AskOpenFileName(const QString& title, const QString& filter, const QString& folder) override;
    void RefreshAfterLoad() override;
    void ModuleWindowActivated(const QString& statusText) override;
    int deferredShown = 0, saves = 0, definitionsLoaded = 0, modemLists = 0, refreshes = 0;
    QString openAnswer; // what the open dialog answers
    QString statusText;
};

// While it lives, every modal dialog that shows is rejected again at once
// (a headless test cannot answer it); the dialogs' object names are kept.
class ModalCloser : public QObject {
public:
    ModalCloser();
    ~ModalCloser() override;
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// While it lives the program folder is a private one with the help file
// "help/Zelmont.html", and every help page the program opens is kept in
// `opened` instead of reaching a browser.
class HelpPages {
public:
    HelpPages();
    ~HelpPages();
    HelpPages(const HelpPages&) = delete;
    HelpPages& operator=(const HelpPages&) = delete;
    bool Ready() const { return ready_; }
    QList<QUrl> opened;

private:
    QTemporaryDir prog_;
    bool ready_ = false;
};

// Replaces one string of the program's string table while it lives; the
// built-in table is back afterwards.
class StringOverride {
public:
    StringOverride(int id, const QString& text);
    ~StringOverride();
    StringOverride(const StringOverride&) = delete;
    StringOverride& operator=(const StringOverride&) = delete;
};

// The heading a grid printout puts above a column (`col`) when a page break
// makes row `next` the first of the next page; an empty heading: the row
// brings its own. Each case fails the test where the printout differs.
struct ContinuationCase {
    int next, col;
    const char* heading; // UTF-8
};
void ExpectContinuationHeadings(const PrintGrid& grid, const std::vector<ContinuationCase>& cases);

// A program started in a child process as a shell with `ulimit -f` starts
// it: files may not grow past limitBytes (the soft limit; the hard one stays)
// and the file-size signal has its default disposition, which ends the
// process unless the program itself ignores it. The environment is a
// private home's (HOME, the XDG folders), on the offscreen platform, with
// the extra values given. Returns when it has ended (at most limitMs) with
// its standard output, its exit code, and the signal that ended it (0 when
// it exited, -1 when it did not start or end in time).
struct ChildRun {
    QString output;
    int exitCode = -1;
    int crashSignal = -1;
};
ChildRun RunUnderFileSizeLimit(const QString& program, const QString& home, qint64 limitBytes,
                               const QList<std::pair<QString, QString>>& environment, int limitMs = 60000);

} // namespace zel::test
