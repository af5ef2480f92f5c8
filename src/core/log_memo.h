#pragma once
// A log the program adds lines to (the session window's log, the link
// trace): it shows its last line as a line is added, as its text is written
// anew and as its view takes another size or shows, while it is at its end
// (as it is at first, and once the user scrolled back down to it); a log
// the user scrolled back in to read stays where he put it.
#include <QPlainTextEdit>

namespace zel {

class TLogMemo : public QPlainTextEdit {
public:
    explicit TLogMemo(QWidget* parent = nullptr);

    // A line after the last one.
    void AddLine(const QString& line);
    // The whole text written anew (lines joined by "\n"), the view where it
    // was.
    void SetLines(const QString& text);
    // No line; the next one shows.
    void Clear();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FollowEnd();

    bool atEnd_ = true;
};

} // namespace zel
