#pragma once
// The radio receiver window TFormRadio (Venl 2-channel, Quor 4-channel): the
// remote grid SG_PLT (sort, name, channel offset, delete), the channel grid
// SG_kan, the transfer buttons and the trace labels. It keeps its data in
// RemoteTable; the link (comm/receiver_link.h) does the transfers. While the
// window exists it owns the link: it registers as the link's client, the
// line is set for the receiver (1200 baud, no parity) and set back for the
// panels when it closes. Changes the receiver does not hold yet are asked
// about before the list goes, whichever way (AskBeforeListGoes).
#include "comm/link_client.h"
#include "comm/receiver_link.h"
#include "core/editor_services.h"

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QEventLoop;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTimer;

namespace zel {

class TStringGrid;

class TFormRadio : public QWidget, public RadioReceiverServices, public LinkClient, public ReceiverView {
    Q_OBJECT
public:
    explicit TFormRadio(QWidget* parent = nullptr);
    ~TFormRadio() override;

    // ServiceWindow
    QWidget* Widget() override { return this; }
    bool IsShowing() const override;
    void ShowWindow() override;
    void CloseWindow() override;
    // RadioReceiverServices
    bool FourChannel() const override { return link_->FourChannel; }
    void SetFourChannel(bool on) override { link_->FourChannel = on; }
    bool Idle() const override { return link_->TransferDone; }
    bool LoadReceiverFile(const QString& path) override;
    bool SaveReceiverFile(const QString& path, const QString& typed) override;
    void FillRemoteGrid() override;
    void FillChannelGrid() override;
    void FormShow() override;
    void FormClose() override;
    void ReceiveReceiverFrame() override;
    void RequestRemoteEntry(int entry) override { link_->RequestRemoteEntry(entry); }
    std::vector<RemoteNameEntry> RemoteNameList() const override;
    bool AskBeforeListGoes() override;
    void CloseAfterAsking() override;
    // LinkClient
    void ReceiveLinkBytes() override;
    bool LinkTimedOut() override;
    QString LinkLost() override { return link_->LinkLost(); }
    // ReceiverView
    void FillChannelModes() override;
    void SetTraceLabel1(const QString& text) override;
    void SetTraceLabel2(const QString& text) override;
    void SetTransferButtonsEnabled(bool read, bool write) override;
    QString NameForRecord(int n) const override;
    void SetLearnTrace(const QString& text) override;
    void ReceiverModelChanged() override;
    void TransferEnded() override;

    ReceiverLink& Link() { return *link_; }
    // What the receiver does not hold of the window: a remote to write
    // (listed, not in sync) or a channel time that differs from the one
    // the window last showed of the receiver or of a file.
    bool HasUnwrittenChanges() const;
    bool ChannelTimesChanged() const;
    RemoteNameDictionary& Names() { return names_; }
    // Record of a row of SG_PLT; -1 for a row without a remote.
    int RowToRecord(int row) const;
    // The handlers of the grid's edits (also what the grid's handler calls).
    void SG_PLTSetEditText(int col, int row, const QString& text);
    void BitBtnKasClick();
    void BitBtnNewClick();
    void BitBtnTzapClick();
    // The order of the list: 0 by number, 1 by name, 3 by serial.
    void SortBy(int column);
    // The column whose heading carries the order's arrow (0, 1 or 3).
    int SortColumn() const;
    // The headings' font: the window's, bold for the sort column.
    QFont HeadingFont(int col) const;
    // A double click on a heading: the column as wide as its texts, and at
    // least as wide as its heading.
    void FitRemoteColumn(int col);

    bool SortByNumber = true;
    bool SortByName = false;

    // Plt.lst in the user's configuration folder, seeded from the program
    // folder.
    static QString NameListPath();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QMdiSubWindow* SubWindow() const;
    // A channel's time in SG_kan (1..255 s), marked when it differs from
    // record 0.
    void ShowChannelTime(int channel, uint32_t seconds);
    void Timer1Timer();
    void ShowOffsetPickList(int row);
    // The Yes of AskBeforeListGoes: the changes written, each transfer
    // waited for; true when nothing is left to write.
    bool WriteChangesToReceiver();
    // Waits for the transfer under way (none: returns at once). The user's
    // input waits meanwhile: the transfer ends by itself, given up at the
    // latest after its bounded repeats, or when the link stays silent
    // (neither a reply nor a time-out) for kReceiverSilenceMs.
    void WaitForTransferEnd();
    static constexpr int kReceiverSilenceMs = 5 * kReceiverWriteTimeoutMs;

    std::unique_ptr<ReceiverLink> link_;
    RemoteNameDictionary names_;
    std::vector<int> order_;
    TStringGrid* SG_PLT = nullptr;
    TStringGrid* SG_kan = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* ZS1 = nullptr;
    QListWidget* LB1 = nullptr;
    QPushButton* BitBtnOdczyt = nullptr;
    QPushButton* BitBtnZapis = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnKas = nullptr;
    QPushButton* BitBtnOdsw = nullptr;
    QPushButton* BitBtnTzap = nullptr;
    QTimer* Timer1 = nullptr;
    int timer1Tag_ = 0;
    bool closed_ = false;
    // The channel times the window last filled from record 0 (1..255; 0
    // for a channel not shown).
    std::array<int, 5> filledTimes_{};
    bool asking_ = false;       // AskBeforeListGoes runs
    bool closeAnswered_ = false; // CloseAfterAsking runs
    QEventLoop* transferWait_ = nullptr;
    QTimer* transferSilence_ = nullptr;
    class RemoteGridHandler;
    class RemoteGridDelegate;
    class ChannelGridHandler;
    std::unique_ptr<RemoteGridHandler> remoteHandler_;
    std::unique_ptr<ChannelGridHandler> channelHandler_;
};

// Makes the window on the MDI area (or shows the one that exists).
TFormRadio* CreateRadioReceiver(QMdiArea* area);

} // namespace zel
