#pragma once
// The link trace window: the trace memo Memo1 (the lines every engine writes
// to the trace sink, core/link_trace.h, shown or not), the second memo M2,
// the link status texts and the developers' tools page.
#include "core/log_memo.h"

#include <QDialog>
#include <QByteArray>
#include <QString>

class QPlainTextEdit;
class QTabWidget;
class QLabel;
class QTableWidget;
class QLineEdit;
class QPushButton;

namespace zel {

// Developer tools that need no window: file conversions of the tools page.
// Each returns false when a file cannot be opened, read or written.
bool ConvertBinaryToHexList(const QString& binaryFile, const QString& textFile); // "Read Zol kl"
bool ConvertListingToDefinition(const QString& listingFile);                      // "dfd->dfc"
bool SavePanelDataBinary(const QString& binaryFile, const QString& textFile);     // "SaveBin"
// The start cell (row-major index of the first "X") and the window mask of
// the grid cells, for the write-window test; -1 when no cell holds "X".
int WindowTestMask(const QStringList& cells64, int* start);

// "read ev": a raw event ring of 1024 bytes (as a memory dump holds it,
// address word i = i) put in order into EventBuffer, merged into the open
// data set's event file and loaded into the event list. False when the ring
// holds no newest record or the merge stored nothing.
bool ImportEventRing(const QByteArray& rawRing);

class TFormTesty : public QDialog {
    Q_OBJECT
public:
    explicit TFormTesty(QWidget* parent = nullptr);
    ~TFormTesty() override;

    // StaticText1 / StaticText2: link state texts (the idle handler writes them).
    void SetLinkStateText(const QString& text);
    void SetTimerStatusText(const QString& text);
    void ClearTimerStatus();

    // BitBtn4 and BitBtn2, called by the write session too.
    void ShowWriteTable();
    void StepTest();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void NewRandom();
    void TestClear();
    void ClearZolEvents();
    void ReadDaxBin();
    void ReadEvents();
    QStringList Cells() const;

    QTabWidget* PageControl1 = nullptr;
    TLogMemo* Memo1 = nullptr;
    QPlainTextEdit* MM = nullptr;
    TLogMemo* M2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* ST1 = nullptr;
    QTableWidget* SG1 = nullptr;
    QLineEdit* Edit1 = nullptr;
};

extern TFormTesty* FormTesty;

} // namespace zel
