#pragma once
// Helpers shared by the tests.
#include "platform/dialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace zel::test {

// Collects every message box instead of showing it, answering with a fixed
// result (or a queue of results). Restores the previous state on exit.
class MessageRecorder {
public:
    explicit MessageRecorder(MsgResult answer = MsgResult::Ok);
    ~MessageRecorder();
    void QueueAnswer(MsgResult r) { queue_.push_back(r); }
    const std::vector<MessageRequest>& Messages() const { return messages_; }
    QString Texts() const; // all texts, one a line
    void Clear() { messages_.clear(); }

private:
    MsgResult answer_;
    std::vector<MsgResult> queue_;
    std::vector<MessageRequest> messages_;
};

// The private folder the test program runs in (HOME and the XDG folders
// point below it).
QString TestHome();
// Folder of tests/data in the source tree.
QString TestDataDir();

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
// Page count of a PDF file through pdfinfo, -1 when unknown.
int PdfPages(const QString& path);

} // namespace zel::test
