/*
 * Shows a radio receiver's remotes and channel times, lets the user edit them and passes reads and
 * writes to the ReceiverLink the window owns. The data sits in RemoteTable, where record 0 holds
 * the receiver's settings and the later records the remotes; order_ maps grid rows to records and
 * is rebuilt by FillRemoteGrid. Edits of remotes go from the grid handler into the records at
 * once, while typed channel times stay in their grid until they are written. FormShow takes over
 * the link and starts polling, and FormClose undoes both. Closing first passes AskBeforeListGoes,
 * which may run a whole write in a nested event loop.
 */
#include "modules/radio_receiver_window.h"
#include "core/mdi_windows.h"
#include "core/file_errors.h"
#include "core/runtime_text_ids.h"
#include "core/string_table.h"

#include "comm/link_control.h"
#include "comm/link_port.h"
#include "core/globals.h"
#include "core/my_tools.h"
#include "core/window_tools.h"
#include "editors/common/string_grid.h"
#include "modules/receiver_lists.h"
#include "modules/remote_learning_wizard.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/private_files.h"
#include "platform/precise_timer.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

namespace {

// Column 5 has no constant; the constructor hides it together with colHex.
enum RemoteColumn { colNumber = 0, colName = 1, colChannel = 2, colSerial = 3, colNote = 4, colHex = 6 };
const QColor kYellow(255, 255, 0);
const QColor kAqua(0, 255, 255);
const QColor kSortBlue(0, 0, 255);
// The channel times: up to three digits and the unit.
const QString kChannelTimeMask = QStringLiteral("990 sek.");

} // namespace

// Each typed change goes into the record at once, but the rows are refilled only when the editor
// closes. With the list sorted by name, a refill during typing could move the remote to another
// row under the open editor.
class TFormRadio::RemoteGridHandler : public StringGridHandler {
public:
    explicit RemoteGridHandler(TFormRadio& w) : w_(w) {}
    bool CanSelectCell(int col, int) override { return col < 5; }
    bool CanEditCell(int col, int row) override
    {
        // Rows without a record give -1 and stay closed to editing.
        return (col == colName || col == colChannel) && w_.RowToRecord(row) > 0;
    }
    QString CellEditText(int col, int row) override
    {
        if (col == colChannel) {
            const int n = w_.RowToRecord(row);
            // The cell shows a descriptive text for the channels, but the editor starts from the
            // bare offset, which SG_PLTSetEditText reads back as a number.
            return n > 0 ? QString::number(ChannelOffset(RemoteAt(n))) : QString();
        }
        return StringGridHandler::CellEditText(col, row);
    }
    // A remote's name goes to the receiver and its files in Windows-1250.
    TextChars CellEditChars(int col, int) override { return col == colName ? TextChars(Cp1250Holds) : TextChars(); }
    void CellEdited(int col, int row, const QString& value) override { w_.SG_PLTSetEditText(col, row, value); }
    void EditorClosed(int, int) override { w_.FillRemoteGrid(); }
    void PickListRequested(int col, int row) override
    {
        if (col == colChannel) w_.ShowOffsetPickList(row);
    }
    void HeadingDoubleClicked(int col) override { w_.FitRemoteColumn(col); }

private:
    TFormRadio& w_;
};

// The remote grid's cells: the headings in the window's font, the heading
// of the sort column in bold blue with a blue down arrow near its right
// edge, the remotes' cells in the grid's fixed-pitch font.
class TFormRadio::RemoteGridDelegate : public StringGridDelegate {
public:
    RemoteGridDelegate(TStringGrid* grid, TFormRadio& w) : StringGridDelegate(grid), grid_(grid), w_(w) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int col = index.column(), row = index.row();
        QStyleOptionViewItem o(option);
        if (grid_->IsFixed(col, row)) o.font = w_.HeadingFont(col);
        // Only the sort column's heading is drawn by hand below; every other cell goes to the
        // kit's delegate, fixed ones with the heading font set in the copied option.
        if (row != 0 || col != w_.SortColumn()) {
            StringGridDelegate::paint(p, o, index);
            return;
        }
        const QRect r = option.rect;
        const QPalette& pal = grid_->palette();
        p->save();
        p->fillRect(r, grid_->CellColor(col, row));
        // Light top and left edges and dark bottom and right ones give the hand-drawn heading a
        // raised look.
        p->setPen(pal.color(QPalette::Light));
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.topLeft(), r.bottomLeft());
        p->setPen(pal.color(QPalette::Dark));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomRight());
        p->setFont(o.font);
        p->setPen(kSortBlue);
        p->drawText(r.adjusted(2, 2, -1, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    grid_->ShownText(col, row));
        // The arrow: 10 pixels left of the right edge, 2 below the top.
        const int x = r.right() - 10, y = r.top() + 2;
        // The arrow's height stays between 4 and 10 pixels. In a row 20 high it is 10: the shaft
        // covers 7 pixels and the head runs from y + 6 to y + 9.
        const int h = std::min(10, std::max(4, r.height() - 4));
        p->fillRect(QRect(x + 2, y, 2, h - 3), kSortBlue);
        const QPoint head[] = {QPoint(x, y + h - 4), QPoint(x + 5, y + h - 4), QPoint(x + 3, y + h - 1),
                               QPoint(x + 2, y + h - 1)};
        p->setBrush(kSortBlue);
        p->drawPolygon(head, 4);
        p->restore();
    }

private:
    TStringGrid* grid_;
    TFormRadio& w_;
};

// Holds the typed time back until the editor closes and then passes it through ShowChannelTime,
// which limits it and sets the colour. Nothing is written to record 0 here, so a typed time exists
// only as text in the grid.
class TFormRadio::ChannelGridHandler : public StringGridHandler {
public:
    explicit ChannelGridHandler(TFormRadio& w) : w_(w) {}
    bool CanSelectCell(int col, int row) override { return col == 1 && row >= 1 && row <= (w_.FourChannel() ? 4 : 2); }
    bool CanEditCell(int col, int row) override { return CanSelectCell(col, row); }
    QString CellEditMask(int, int) override { return kChannelTimeMask; }
    // Drops the unit, which the mask supplies again in the editor.
    QString CellEditText(int col, int row) override { return QString::number(NumberValue(grid->Cells(col, row))); }
    // What is typed becomes the cell's time when the editor closes (a
    // change of the cell while it is edited would reset the editor).
    void CellEdited(int col, int row, const QString& value) override
    {
        typed_ = value;
        typedRow_ = row;
    }
    void EditorClosed(int col, int row) override
    {
        // typedRow_ tells whether anything was typed in this row; if not, the cell's own text is
        // parsed again and comes out the same. Resetting it to -1 keeps old text from being
        // applied to a later edit.
        const QString text = typedRow_ == row ? typed_ : grid->Cells(col, row);
        typedRow_ = -1;
        w_.ShowChannelTime(row, NumberValue(text));
    }

private:
    TFormRadio& w_;
    QString typed_;
    int typedRow_ = -1;
};

// Builds the controls and fills both grids from an empty table. The link is not touched here:
// polling and Timer1 start in FormShow, which the code that creates the window has to call.
TFormRadio::TFormRadio(QWidget* parent) : QWidget(parent), link_(std::make_unique<ReceiverLink>(*this))
{
    setObjectName(QStringLiteral("FormRadio"));
    setWindowTitle(QString());
    // The table is reset and the name list loaded before the grids are filled at the end of the
    // constructor, since the fills read the records.
    ResetRemoteTable();
    names_.Load(NameListPath());

    auto* layout = new QHBoxLayout(this);
    SG_PLT = new TStringGrid(7, 2, 1, 1, this);
    SG_PLT->setObjectName(QStringLiteral("SG_PLT"));
    const QStringList headings = {QString(), QStringLiteral("Nazwa"), QStringLiteral("Kanały"),
                                  QStringLiteral("Nr seryjny"), QStringLiteral("Uwagi")};
    for (int c = 0; c < headings.size(); ++c) SG_PLT->SetCells(c, 0, headings[c]);
    SG_PLT->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    {
        // Qt neither owns nor deletes a replaced delegate, so the old one is remembered, swapped
        // out and only then deleted; the view never points to a deleted delegate.
        QAbstractItemDelegate* kitDelegate = SG_PLT->itemDelegate();
        SG_PLT->setItemDelegate(new RemoteGridDelegate(SG_PLT, *this));
        delete kitDelegate;
    }
    SG_PLT->SetColWidths({40, 260, 150, 90, 300, 0, 0});
    SG_PLT->SetHeadingsFit(true);
    SG_PLT->setColumnHidden(5, true);
    SG_PLT->setColumnHidden(colHex, true);
    remoteHandler_ = std::make_unique<RemoteGridHandler>(*this);
    // The grid gets a plain pointer; the handler belongs to this window through remoteHandler_.
    SG_PLT->SetHandler(remoteHandler_.get());
    // Both are watched because keys arrive at the grid itself and mouse presses at its viewport.
    SG_PLT->installEventFilter(this);
    SG_PLT->viewport()->installEventFilter(this);
    layout->addWidget(SG_PLT, 1);

    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Wide enough for the instructions below to be read without scrolling
    // beside the buttons.
    Panel1->setFixedWidth(std::max(180, Panel1->fontMetrics().averageCharWidth() * 34));
    auto* side = new QVBoxLayout(Panel1);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    side->addWidget(Label1);
    side->addWidget(Label2);

    auto* GroupBox1 = new QGroupBox(QStringLiteral("Kanały sterownika"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QVBoxLayout(GroupBox1);
    SG_kan = new TStringGrid(3, 5, 1, 1, GroupBox1);
    SG_kan->setObjectName(QStringLiteral("SG_kan"));
    SG_kan->SetCells(0, 0, QStringLiteral("Nr"));
    SG_kan->SetCells(1, 0, QStringLiteral("Czas"));
    SG_kan->SetCells(2, 0, QStringLiteral("Tryb"));
    SG_kan->SetColWidths({24, 60, 60});
    // All four channels in view, the headings whole in any language.
    SG_kan->SetHeadingsFit(true);
    SG_kan->FitToCells();
    channelHandler_ = std::make_unique<ChannelGridHandler>(*this);
    SG_kan->SetHandler(channelHandler_.get());
    group->addWidget(SG_kan);
    const auto button = [this](QWidget* owner, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, owner);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BitBtnOdsw = button(GroupBox1, "BitBtnOdsw", QStringLiteral("O&dczyt czasów"));
    BitBtnTzap = button(GroupBox1, "BitBtnTzap", QStringLiteral("Z&apis czasów"));
    group->addWidget(BitBtnOdsw);
    group->addWidget(BitBtnTzap);
    side->addWidget(GroupBox1);

    auto* Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QVBoxLayout(Panel3);
    BitBtnOdczyt = button(Panel3, "BitBtnOdczyt", QStringLiteral("&Odczyt pilotów"));
    BitBtnZapis = button(Panel3, "BitBtnZapis", QStringLiteral("&Zapis pitotów"));
    BitBtnCancel = button(Panel3, "BitBtnCancel", QStringLiteral("&Przerwij"));
    BitBtnNew = button(Panel3, "BitBtnNew", QStringLiteral("&Nowy pilot"));
    BitBtnKas = button(Panel3, "BitBtnKas", QStringLiteral("&Usuń pilot"));
    for (QPushButton* b : {BitBtnOdczyt, BitBtnZapis, BitBtnCancel, BitBtnNew, BitBtnKas}) buttons->addWidget(b);
    side->addWidget(Panel3);

    auto* scroll = new QScrollArea(Panel1);
    auto* instructions = new QWidget;
    auto* text = new QVBoxLayout(instructions);
    const auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, instructions);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        text->addWidget(l);
        return l;
    };
    label("L3", QStringLiteral("Uruchomienie łączności:"));
    label("L5", QStringLiteral("1) nacisnąc i przytrzymać przycisk ostatniego kanału sterownika"));
    label("L4", QStringLiteral("2) po mignięciu diody led puścić przycisk i przycisnąć ponownie, aż led zacznie "
                               "sygnalizować tryb łączności z komputerem:"));
    ZS1 = label("ZS1", QString());
    ZS1->setFixedSize(16, 16);
    // Timer1Timer recolours the Window role of this label, which shows only while the background
    // is filled automatically.
    ZS1->setAutoFillBackground(true);
    scroll->setWidget(instructions);
    scroll->setWidgetResizable(true);
    side->addWidget(scroll, 1);
    layout->addWidget(Panel1);

    LB1 = new QListWidget(this);
    LB1->setObjectName(QStringLiteral("LB1"));
    LB1->hide();
    // The index of the chosen item is the channel offset itself. The grid row was left in the
    // "row" property by ShowOffsetPickList and is turned into a record again here; if it no longer
    // holds one, nothing is stored.
    connect(LB1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int n = RowToRecord(LB1->property("row").toInt());
        LB1->hide();
        if (n > 0) SetRemoteOffset(RemoteAt(n), uint32_t(LB1->row(item)), FourChannel());
        FillRemoteGrid();
        SG_PLT->setFocus();
    });

    // Commands that need nothing from the window go straight to the link. Writing times and
    // deleting go through the window, which has the typed texts and the current row.
    connect(BitBtnOdczyt, &QPushButton::clicked, this, [this] { link_->BitBtnOdczytClick(); });
    connect(BitBtnZapis, &QPushButton::clicked, this, [this] { link_->BitBtnZapisClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { link_->BitBtnCancelClick(); });
    connect(BitBtnOdsw, &QPushButton::clicked, this, [this] { link_->BitBtnOdswClick(); });
    connect(BitBtnTzap, &QPushButton::clicked, this, [this] { BitBtnTzapClick(); });
    connect(BitBtnKas, &QPushButton::clicked, this, [this] { BitBtnKasClick(); });
    connect(BitBtnNew, &QPushButton::clicked, this, [this] { BitBtnNewClick(); });

    Timer1 = NewPreciseTimer(this, QStringLiteral("Timer1"), 700);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    FormRadio = this;
    FillRemoteGrid();
    FillChannelGrid();
}

TFormRadio::~TFormRadio()
{
    // A window destroyed without having been closed still has to leave the link, stop its timer
    // and save the names.
    if (!closed_) FormClose();
    if (FormRadio == this) FormRadio = nullptr;
}

bool TFormRadio::eventFilter(QObject* watched, QEvent* e)
{
    // The Delete key on the remote grid, when no cell is being edited.
    if (watched == SG_PLT && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete && !SG_PLT->CellEditor()) {
        BitBtnKasClick();
        // Consumes the key, so that the grid does not act on it as well.
        return true;
    }
    // A left or right press on a heading chooses the list's order.
    if (watched == SG_PLT->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        const GridCell c = SG_PLT->CellAt(m->position().toPoint());
        if (c.row == 0 && (m->button() == Qt::LeftButton || m->button() == Qt::RightButton)) SortBy(c.col);
    }
    // A press on a heading is passed on after sorting, so the grid still sees it and can go on to
    // report a double click, which fits the column.
    return QWidget::eventFilter(watched, e);
}

QString TFormRadio::NameListPath()
{
    const QString folder = UserConfigFolder();
    const QString path = folder + QStringLiteral("/Plt.lst");
    // The shipped list is copied only while the user has none, so a list already kept is not
    // overwritten. The path is returned even when there was nothing to copy or the copy failed;
    // FormClose then saves to it.
    if (!QFileInfo::exists(path)) {
        const QString shipped = ProgramFolder() + QStringLiteral("/Plt.lst");
        if (QFileInfo::exists(shipped) && QDir().mkpath(folder)) CopyPrivateFile(shipped, path);
    }
    return path;
}

// Null when the window does not sit in an MDI child; the callers then treat it as a free-standing
// window.
QMdiSubWindow* TFormRadio::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool TFormRadio::IsShowing() const
{
    const QMdiSubWindow* sub = SubWindow();
    return sub ? sub->isVisible() : isVisible();
}

void TFormRadio::ShowWindow()
{
    if (QMdiSubWindow* sub = SubWindow()) {
        sub->showMaximized();
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
    }
}

void TFormRadio::CloseWindow()
{
    if (QMdiSubWindow* sub = SubWindow()) sub->close();
    else close();
}

void TFormRadio::closeEvent(QCloseEvent* e)
{
    // Every way the window closes (its close button, a command that closes
    // it, the program's end) asks about the changes first, once.
    if (!closed_ && !closeAnswered_ && !AskBeforeListGoes()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    // FormClose waits until the close is accepted, and closed_ keeps the destructor from running
    // it a second time.
    if (e->isAccepted() && !closed_) FormClose();
}

// For a caller that has already had its answer from AskBeforeListGoes. The flag holds for this one
// close, so a later close asks again.
void TFormRadio::CloseAfterAsking()
{
    closeAnswered_ = true;
    CloseWindow();
    closeAnswered_ = false;
}

bool TFormRadio::ChannelTimesChanged() const
{
    // The comparison is with filledTimes_ and not with record 0, which the idle poll keeps
    // changing. Both sides are limited to 1..255, so a receiver time of 0, shown as "1 sek.", does
    // not count as typed by the user.
    for (int r = 1; r <= (FourChannel() ? 4 : 2); ++r) {
        const QString shown = SG_kan->Cells(1, r);
        if (!shown.isEmpty() && int(std::clamp<uint32_t>(NumberValue(shown), 1, 255)) != filledTimes_[size_t(r)])
            return true;
    }
    return false;
}

bool TFormRadio::HasUnwrittenChanges() const { return link_->CountUnsynced() > 0 || ChannelTimesChanged(); }

bool TFormRadio::AskBeforeListGoes()
{
    // A way out that comes while another is asked about or written (a
    // window that closes it meanwhile) is refused: the first one goes on.
    if (asking_) return false;
    // What is being typed counts as typed.
    SG_kan->CloseCellEditor();
    SG_PLT->CloseCellEditor();
    if (!HasUnwrittenChanges()) return true;
    asking_ = true;
    const MsgResult r = ShowMessage(MsgKind::Warning, LoadStr(kReceiverChangesText), MsgButtons::YesNoCancel);
    // "No" drops the changes, "Yes" lets the window go only if the write left nothing unwritten,
    // and any other answer keeps it open.
    const bool mayGo = r == MsgResult::No || (r == MsgResult::Yes && WriteChangesToReceiver());
    asking_ = false;
    return mayGo;
}

// Writes what has changed and waits for each transfer to end. A false result means something is
// still unwritten, and the window then stays open.
bool TFormRadio::WriteChangesToReceiver()
{
    // The wizard works on this link: it goes first, as when the window closes.
    if (FormNewPlt && FormNewPlt->isVisible()) FormNewPlt->close();
    // An override cursor needs a GUI application; under a plain QCoreApplication it is left out.
    const bool busy = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (busy) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    WaitForTransferEnd(); // a transfer the user started ends first
    // The times first: the end of a list write shows the receiver's times
    // again in place of those typed.
    if (ChannelTimesChanged()) {
        BitBtnTzapClick();
        WaitForTransferEnd();
    }
    // The list is skipped while typed times are still unwritten, because ending a list write would
    // replace them and the user would lose them.
    if (!ChannelTimesChanged() && link_->CountUnsynced() > 0) {
        link_->BitBtnZapisClick();
        WaitForTransferEnd();
    }
    if (busy) QGuiApplication::restoreOverrideCursor();
    // Success is judged by what remains changed, not by how the transfers ended.
    return !HasUnwrittenChanges();
}

// Blocks the caller but keeps events running, so replies, timers and painting go on. User input is
// held back meanwhile, so that no click can start another transfer.
void TFormRadio::WaitForTransferEnd()
{
    // closed_ belongs here because the window may be closed from within the nested loop.
    // TransferDone alone is not enough while the link still has its end handling pending.
    const auto ended = [this] { return closed_ || (link_->TransferDone && !link_->EndPending()); };
    if (ended()) return;
    QEventLoop loop;
    // Every reply and every time-out starts it again. It runs out only when
    // the link has gone silent under the transfer, longer than any
    // time-out of it (its port closed, or its device gone): the transfer
    // is then given up as one the receiver does not answer.
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(kReceiverSilenceMs);
    connect(&silence, &QTimer::timeout, &loop, [this] { link_->GiveUpTransfer(); });
    transferWait_ = &loop;
    transferSilence_ = &silence;
    // A quit of the loop is only a hint: the condition is tested again each time, and the loop is
    // entered anew if the transfer has not ended.
    silence.start();
    while (!ended()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Both pointers refer to locals of this function and have to be cleared before it returns,
    // since TransferEnded and the link callbacks use them whenever they are set.
    transferWait_ = nullptr;
    transferSilence_ = nullptr;
}

void TFormRadio::TransferEnded()
{
    // Without a waiting caller there is no loop to leave, and the call does nothing.
    if (transferWait_) transferWait_->quit();
}

// Takes the link over in order: receiver settings first, then the registration as link client,
// then polling, so that the first reply finds the right settings and this window. TransferDone
// starts out true, because otherwise a wait would begin with no transfer to end.
void TFormRadio::FormShow()
{
    SetReceiverLinkSettings();
    link_->TransferDone = true;
    RegisterLinkClient(this);
    link_->StartPoll();
    Timer1->start();
    closed_ = false;
}

// Gives the link back: polling and timers stop, the client is unregistered and the panel's link
// settings return for whoever uses the link next. The name list is saved here, so names typed in
// this window are kept even if the receiver was not written.
void TFormRadio::FormClose()
{
    // Set before anything else, so that code called from the steps below already sees the window
    // as closed.
    closed_ = true;
    // The wizard works on this window's link: it goes with it.
    if (FormNewPlt && FormNewPlt->isVisible()) FormNewPlt->close();
    link_->StopPoll();
    Timer1->stop();
    // The time-out is stopped only while this window is the link's client, as otherwise it may
    // belong to another one. The test has to come before the unregistering.
    if (LinkClient* c = TheLinkClient(); c == this) StopLinkTimeout();
    UnregisterLinkClient(this);
    SetPanelLinkSettings();
    names_.Save(NameListPath());
    if (FormRadio == this) FormRadio = nullptr;
    CommState = csIdle;
}

bool TFormRadio::LinkTimedOut()
{
    if (transferSilence_) transferSilence_->start();
    return link_->LinkTimedOut();
}

void TFormRadio::ReceiveLinkBytes()
{
    if (transferSilence_) transferSilence_->start();
    // Every complete reply waiting is handled (a learn status and the code
    // after it may come in one piece).
    LinkPort* port = ActiveLink();
    // At most 16 replies are handled per call, so bytes that a pass leaves unread cannot keep the
    // loop spinning. One pass runs even without a port or a whole reply.
    int guard = 0;
    do {
        link_->ReceiveReceiverFrame();
    } while (port && port->RxAvailable() >= kReceiverReplySize && ++guard < 16);
}

void TFormRadio::ReceiveReceiverFrame() { link_->ReceiveReceiverFrame(); }

std::vector<RemoteNameEntry> TFormRadio::RemoteNameList() const
{
    std::vector<RemoteNameEntry> list;
    for (const auto& [key, name] : names_.Entries()) list.push_back({key, true, name});
    return list;
}

// The heading and rows past the end of the list give -1. Callers test for a result above 0, which
// also keeps the settings in record 0 out of the edits.
int TFormRadio::RowToRecord(int row) const
{
    if (row < 1 || row > int(order_.size())) return -1;
    return order_[size_t(row - 1)];
}

QString TFormRadio::NameForRecord(int n) const { return zel::NameForRecord(RemoteAt(n), names_); }

void TFormRadio::FillRemoteGrid()
{
    order_ = RemoteOrder(RemoteTable, SortByNumber, SortByName);
    // At least one row stays below the heading, blank when the list is empty.
    const int rows = std::max(2, int(order_.size()) + 1);
    SG_PLT->SetSize(7, rows);
    for (int r = 1; r < rows; ++r) {
        const int n = RowToRecord(r);
        SG_PLT->SetCells(colNumber, r, QString::number(r));
        // Rows without a record keep these texts empty, and writing them below clears what an
        // earlier fill left there.
        RemoteRowTexts t;
        QString hex;
        if (n > 0) {
            const RemoteRecord& rec = RemoteAt(n);
            t = RemoteRowText(rec);
            if (!t.channel.isEmpty()) t.channel = ChannelOffsetText(t.channel.toInt(), FourChannel());
            // Only a row with a real name gets its six raw bytes in the hidden column; an empty
            // name or the placeholder leaves it blank.
            if (!t.name.isEmpty() && t.name != QStringLiteral(" - - -"))
                hex = QString::fromLatin1(
                    QByteArray(reinterpret_cast<const char*>(rec.Entry.data()), 6).toHex(' ').toUpper());
        }
        SG_PLT->SetCells(colName, r, t.name);
        SG_PLT->SetCells(colChannel, r, t.channel);
        SG_PLT->SetCells(colSerial, r, t.serial);
        SG_PLT->SetCells(colNote, r, t.note);
        SG_PLT->SetCells(colHex, r, hex);
        // Yellow marks a row whose remark is not empty, aqua the others.
        for (int c = 1; c <= colNote; ++c) SG_PLT->SetCellColor(c, r, t.note.isEmpty() ? kAqua : kYellow);
    }
}

// Sets text and colour together: 300 typed becomes "255 sek.", white if record 0 holds the same
// time and ChangedColor otherwise.
void TFormRadio::ShowChannelTime(int channel, uint32_t seconds)
{
    // 1 to 255 seconds: a time of 0 shows (and is written) as 1, and is
    // then marked as a change.
    const uint32_t v = std::clamp<uint32_t>(seconds, 1, 255);
    SG_kan->SetCells(1, channel, QString::number(v) + QStringLiteral(" sek."));
    SG_kan->SetCellColor(1, channel, int(v) == ChannelTime(RemoteAt(0), channel) ? QColor(Qt::white) : ChangedColor);
}

// Replaces the times shown by those of record 0 and drops what was typed. Where typed times have
// to survive, ReceiverModelChanged or FillChannelModes is the one to call.
void TFormRadio::FillChannelGrid()
{
    const RemoteRecord& settings = RemoteAt(0);
    for (int r = 1; r <= 4; ++r) {
        const bool shown = FourChannel() || r <= 2;
        SG_kan->SetCells(0, r, QString::number(r));
        if (shown) {
            ShowChannelTime(r, uint32_t(ChannelTime(settings, r)));
        } else {
            SG_kan->SetCells(1, r, QString());
            SG_kan->SetCellColor(1, r, palette().color(QPalette::Button));
        }
        // The baseline for ChannelTimesChanged, limited exactly as the cell is shown. Channels the
        // model lacks get 0, and their empty cells are skipped in the comparison.
        filledTimes_[size_t(r)] = shown ? std::clamp(ChannelTime(settings, r), 1, 255) : 0;
        SG_kan->SetCellColor(2, r, palette().color(QPalette::Button));
    }
    FillChannelModes();
}

void TFormRadio::ReceiverModelChanged()
{
    FillRemoteGrid(); // the channel offsets' texts
    // Channels 3 and 4 come or go; the times shown of 1 and 2 stay.
    for (int r = 3; r <= 4; ++r) {
        if (FourChannel()) {
            ShowChannelTime(r, uint32_t(ChannelTime(RemoteAt(0), r)));
        } else {
            SG_kan->SetCells(1, r, QString());
            SG_kan->SetCellColor(1, r, palette().color(QPalette::Button));
        }
        // The baseline moves along with the cell, so a channel that appears with the model does
        // not count as a typed change.
        filledTimes_[size_t(r)] = FourChannel() ? std::clamp(ChannelTime(RemoteAt(0), r), 1, 255) : 0;
    }
    FillChannelModes();
}

void TFormRadio::FillChannelModes()
{
    const RemoteRecord& settings = RemoteAt(0);
    for (int r = 1; r <= 4; ++r) {
        const bool shown = FourChannel() || r <= 2;
        const QString mode = ChannelModeText(settings, r);
        SG_kan->SetCells(2, r, shown ? mode : QString());
        // A time shown stays as it is, marked when it differs from record 0
        // (the idle poll keeps record 0 as the receiver holds it).
        const QString time = SG_kan->Cells(1, r);
        if (shown && !time.isEmpty())
            SG_kan->SetCellColor(1, r, int(NumberValue(time)) == ChannelTime(settings, r) ? QColor(Qt::white)
                                                                                          : ChangedColor);
        // The time is drawn dimmed unless the channel's mode is MONO, but it can still be edited.
        SG_kan->SetCellTextColor(1, r, mode == QStringLiteral("MONO") ? palette().color(QPalette::WindowText)
                                                                       : palette().color(QPalette::Dark));
    }
}

void TFormRadio::SetTraceLabel1(const QString& text) { Label1->setText(text); }
void TFormRadio::SetTraceLabel2(const QString& text) { Label2->setText(text); }
void TFormRadio::SetLearnTrace(const QString& text)
{
    if (FormNewPlt) FormNewPlt->SetTraceText(text);
}

void TFormRadio::SetTransferButtonsEnabled(bool read, bool write)
{
    BitBtnOdczyt->setEnabled(read);
    BitBtnZapis->setEnabled(write);
}

bool TFormRadio::LoadReceiverFile(const QString& path)
{
    // The file is read into a copy, so a file that fails to read leaves the current list as it
    // was.
    RemoteTableType copy = RemoteTable;
    QString why;
    if (!ReadReceiverFile(path, copy, &why)) {
        ShowError(FileErrorWithReason(LoadStr(kFileDataNotReadText), path, why));
        return false;
    }
    for (int n = 0; n < kReceiverFileRecords; ++n) {
        RemoteRecord& r = copy[size_t(n)];
        // Records from the file are marked as in sync and not new, so they do not count as the
        // user's own edits.
        r.LowBattery = false;
        r.Listed = true;
        r.InSync = true;
        r.IsNew = false;
        // Record 0 holds settings and a serial of 0 names no remote, so neither is passed to the
        // name list.
        if (n > 0 && r.Serial != 0) names_.Update(r);
    }
    RemoteTable = copy;
    // The file's model and its list and channel times are shown before the
    // message: while it stands the idle poll goes on, and its answer makes
    // record 0 the receiver's (the times shown are then marked where they
    // differ from the receiver's, and "Z&apis czasów" writes the file's).
    link_->FourChannel = path.endsWith(QLatin1Char('4'));
    link_->ListChannels = FourChannel() ? 4 : 2;
    FillRemoteGrid();
    FillChannelGrid();
    ShowInfo(LoadStr(kReceiverFileReadText));
    return true;
}

bool TFormRadio::SaveReceiverFile(const QString& path, const QString& typed)
{
    QString why;
    if (!WriteReceiverFile(path, RemoteTable, &why)) {
        ShowError(FileErrorWithReason(LoadStr(kReceiverNotSavedText), path, why));
        return false;
    }
    QString text = LoadStr(kReceiverSavedText);
    // The extension tells the model when the file is opened again: the
    // user is told of the name it gave in place of the one he typed.
    if (QFileInfo(typed).fileName() != QFileInfo(path).fileName())
        text += u'\r' + LoadStr(kReceiverSavedAsText).arg(QDir::toNativeSeparators(path));
    ShowInfo(text);
    return true;
}

void TFormRadio::SG_PLTSetEditText(int col, int row, const QString& text)
{
    const int n = RowToRecord(row);
    // Clearing a cell stores nothing: the record keeps its value, and the refill after editing
    // shows it again.
    if (n <= 0 || text.isEmpty()) return;
    if (col == colName) SetRemoteName(RemoteAt(n), text, names_);
    else if (col == colChannel) SetRemoteOffset(RemoteAt(n), NumberValue(text), FourChannel());
}

// Serves both the button and the Delete key and acts on the grid's current row. A blank row does
// nothing, and any answer but OK leaves the record alone.
void TFormRadio::BitBtnKasClick()
{
    const int n = RowToRecord(SG_PLT->Row());
    if (n <= 0) return;
    RemoteRecord& r = RemoteAt(n);
    const QString text = LoadStr(kReceiverDeleteRemoteText) + u'"' + r.Name + QStringLiteral("\"?");
    if (AskBeforeDestroying(text, MsgButtons::OkCancel) != MsgResult::Ok) return;
    DeleteRemote(r);
    FillRemoteGrid();
}

void TFormRadio::BitBtnNewClick()
{
    if (FormNewPlt) FormNewPlt->OpenFor(*this);
}

void TFormRadio::BitBtnTzapClick()
{
    // The link gets all four times in any case, read from the cells as shown: "12 sek." gives 12.
    std::array<uint32_t, 4> times{};
    // A 2-channel receiver's channels 3 and 4 are not shown: they keep their times.
    for (int r = 1; r <= 4; ++r)
        times[size_t(r - 1)] = FourChannel() || r <= 2 ? NumberValue(SG_kan->Cells(1, r))
                                                       : uint32_t(ChannelTime(RemoteAt(0), r));
    link_->BitBtnTzapClick(times);
}

// Two flags hold three orders: by number, by name and, with both false, by serial. The other
// headings leave the order as it is.
void TFormRadio::SortBy(int column)
{
    if (column == 0) {
        SortByNumber = true;
        SortByName = false;
    } else if (column == colName) {
        SortByNumber = false;
        SortByName = true;
    } else if (column == colSerial) {
        SortByNumber = false;
        SortByName = false;
    } else {
        return;
    }
    FillRemoteGrid();
    // The arrow and the bold type are drawn by the delegate and no heading text changes, so the
    // repaint has to be asked for.
    SG_PLT->viewport()->update(); // the sort heading moves
}

int TFormRadio::SortColumn() const { return SortByNumber ? colNumber : SortByName ? colName : colSerial; }

// Used for both painting and measuring, so that FitRemoteColumn allows for the bold type of the
// sort column.
QFont TFormRadio::HeadingFont(int col) const
{
    QFont f = font();
    f.setBold(col == SortColumn());
    return f;
}

void TFormRadio::FitRemoteColumn(int col)
{
    // The hidden columns 5 and 6 keep their width.
    if (col < 0 || col > colNote) return;
    FitColumnWidth(SG_PLT, col); // the remotes' texts, in the grid's font
    // Widened to the heading when that is wider (with room for the arrow).
    const int heading = QFontMetrics(HeadingFont(col)).horizontalAdvance(SG_PLT->Cells(col, 0)) + 5 +
                        (col == SortColumn() ? 12 : 0);
    if (heading > SG_PLT->columnWidth(col)) SG_PLT->setColumnWidth(col, heading);
}

void TFormRadio::ShowOffsetPickList(int row)
{
    const int n = RowToRecord(row);
    if (n <= 0) return;
    LB1->clear();
    LB1->addItems(ChannelOffsetItems(FourChannel()));
    const int offset = ChannelOffset(RemoteAt(n));
    // An offset the list does not offer selects the first item; the record keeps its value until
    // the user activates one.
    LB1->setCurrentRow(offset < LB1->count() ? offset : 0);
    // Remembered for the itemActivated handler, which has no other way of knowing the row.
    LB1->setProperty("row", row);
    const QRect cell = SG_PLT->CellRect(colChannel, row);
    // The list is a child of the window and not of the grid, so the cell's corner is mapped to
    // window coordinates. The height grows by 18 pixels per item: four items give 78.
    LB1->setGeometry(QRect(SG_PLT->mapTo(this, cell.bottomLeft()), QSize(cell.width(), 18 * LB1->count() + 6)));
    LB1->show();
    LB1->raise();
    LB1->setFocus();
}

// Cycles ZS1 through red, green and grey beside the instructions. The remainder keeps timer1Tag_
// within 0..2, the range of the colours.
void TFormRadio::Timer1Timer()
{
    static const QColor colors[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(192, 192, 192)};
    QPalette p = ZS1->palette();
    p.setColor(QPalette::Window, colors[timer1Tag_]);
    ZS1->setPalette(p);
    timer1Tag_ = (timer1Tag_ + 1) % 3;
}

// Keeps one receiver window at a time: an existing one is brought to the front, without another
// FormShow that would restart its polling.
TFormRadio* CreateRadioReceiver(QMdiArea* area)
{
    if (FormRadio) {
        FormRadio->ShowWindow();
        return qobject_cast<TFormRadio*>(FormRadio->Widget());
    }
    auto* form = new TFormRadio;
    QMdiSubWindow* sub = area->addSubWindow(form);
    // Closing deletes the MDI child and the form in it, so the pointer returned must not be used
    // after that.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(QString());
    GiveGridsRoomWhenRestored(*sub);
    // With sub as the context object the connection ends when sub is destroyed, so the captured
    // pointer is not used afterwards.
    QObject::connect(area, &QMdiArea::subWindowActivated, sub, [sub](QMdiSubWindow* active) {
        if (active == sub && !sub->isMaximized()) sub->showMaximized();
    });
    sub->showMaximized();
    area->setActiveSubWindow(sub);
    // Comes last, when the form already sits in its MDI child. ShowWindow does not take over the
    // link, so without this call the window would appear but not communicate.
    form->FormShow();
    return form;
}

} // namespace zel
