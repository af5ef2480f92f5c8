#pragma once
// The main window TForm1: an MDI frame with the menus, the toolbars (the
// service toolbar shown only with "/serw"), the progress and link gauges and
// the status bar. Every control carries its own name as objectName.
//
// The command handlers are members named after their control and event.
// Their bodies live in main_window_commands.cpp (file, communication, panel,
// module, print and help commands); the start-up, the first idle call, the
// closing and the deferred-message timer live in main_window.cpp.
#include <QColor>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QWidget>

class QAction;
class QActionGroup;
class QCloseEvent;
class QShowEvent;
class QDialog;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace zel {

// A gauge: a horizontal bar with a centred text (G1) or a pie (G2, G3).
class TGauge : public QWidget {
    Q_OBJECT
public:
    enum Kind { Bar, Pie };
    explicit TGauge(Kind kind, QWidget* parent = nullptr);

    Kind GaugeKind() const { return kind_; }
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    QString Text() const { return text_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetProgress(int v);
    void SetText(const QString& t);
    void SetForeColor(const QColor& c);
    void SetBackColor(const QColor& c);
    // Colour of the frame around the bar or the pie.
    void SetColor(const QColor& c);
    QColor ForeColor() const { return fore_; }
    QColor BackColor() const { return back_; }
    QColor Color() const { return color_; }
    // Progress as a share of the scale, 0..100.
    int PercentDone() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    QString text_;
    QColor fore_;
    QColor back_;
    QColor color_;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QMdiArea* MdiArea() const { return mdi_; }

    // Start-up of the window (edition, users, placement, configuration,
    // serial link, data directory, captions). Called once by the constructor.
    void FormCreate();
    // The size of a first start: as wide as the toolbars in one row, within
    // the screen's available area.
    QSize DefaultSize() const;

    // ---- Menus and their items -------------------------------------------
    QMenu* Plik1 = nullptr;
    QAction* Otwrz1 = nullptr;
    QAction* Zapisz1 = nullptr;
    QAction* Zapiszjako1 = nullptr;
    QMenu* Nowacentrala1 = nullptr;
    QAction* Zol1 = nullptr;          // Tag 80
    QAction* ZolV1081 = nullptr;      // Tag 88
    QAction* DaxV21 = nullptr;        // Tag 98
    QAction* DaxV4plus1 = nullptr;    // Tag 100
    QAction* HalkV21 = nullptr;       // Tag 2
    QAction* HalkV31 = nullptr;       // Tag 3
    QAction* HalkV4plus1 = nullptr;   // Tag 4
    QAction* Halkv431 = nullptr;      // Tag 5
    QAction* Halkv461 = nullptr;      // Tag 6
    QAction* ObdiornikradiowyVenlQuor1 = nullptr;
    QAction* ModuTrevo1 = nullptr;
    QAction* N16 = nullptr;           // separator above the radio base item
    QAction* Radiobaza1 = nullptr;
    QMenu* Konfiguracja1 = nullptr;
    QAction* Zmianahasa1 = nullptr;
    QAction* Uytkownicyprogramu1 = nullptr;
    QAction* N4 = nullptr;            // separator
    QAction* ImportujdaneDOS1 = nullptr;
    QAction* Wyjcie1 = nullptr;
    QAction* N13 = nullptr;           // separator above the recent files
    // Recent files, Tags 0..5 (index in RecentFiles); hidden until filled.
    QAction* f1 = nullptr;
    QAction* F2 = nullptr;
    QAction* F3 = nullptr;
    QAction* F4 = nullptr;
    QAction* F5 = nullptr;
    QAction* F6 = nullptr;

    QMenu* System1 = nullptr;
    QAction* Dane1 = nullptr;
    QAction* Zdarzenia1 = nullptr;
    QAction* N12 = nullptr;
    QAction* KonwertujdowersjiA1 = nullptr;
    QAction* KonwertujdowersjiB1 = nullptr;

    QMenu* Komunikacja1 = nullptr;
    QAction* Konfiguracja2 = nullptr;
    QActionGroup* LinkGroup = nullptr; // RS2321 / Modem1 radio items
    QAction* RS2321 = nullptr;
    QAction* Modem1 = nullptr;
    QMenu* Polacz_z = nullptr;
    QAction* Pol_HalkH = nullptr;
    QAction* Daxv4RS2321 = nullptr;
    QAction* Zolv1RS2321 = nullptr;
    QAction* Zakocz1 = nullptr;
    QAction* Odczyt1 = nullptr;
    QAction* Zapis1 = nullptr;
    QAction* Odczytzdarze1 = nullptr;
    QAction* OnLine1 = nullptr;

    QMenu* Pomoc1 = nullptr;
    QAction* Oprogramie1 = nullptr;
    QAction* Pomoc2 = nullptr;

    // Print popup of ToolButton7.
    QMenu* PopupMenuPrn = nullptr;
    QAction* Opcjestrefy1 = nullptr;
    QAction* ManipulatoryLCD1 = nullptr;
    QAction* Wejciawyjcia1 = nullptr;
    QAction* Monitorowanie1 = nullptr;
    QAction* Powoadamianie1 = nullptr;
    QAction* N11 = nullptr;
    QAction* Wybr1 = nullptr;

    // ---- Top panel: toolbars -----------------------------------------------
    QWidget* Panel1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* TB_events = nullptr;
    QToolButton* ToolButtonRd = nullptr;
    QToolButton* ToolButtonWR = nullptr;
    QToolButton* ToolButtonCancel = nullptr;
    QToolButton* ToolButtonRdEv = nullptr;
    QToolButton* ToolButtonOnLn = nullptr;
    QToolButton* ToolButtonModem = nullptr; // toggle: down while the modem port is open
    QToolButton* ToolButtonKonf = nullptr;
    QToolButton* ToolButton7 = nullptr;     // drop-down of PopupMenuPrn
    QToolBar* ToolBar3 = nullptr;           // service views ("/serw")
    QToolButton* ToolButton2 = nullptr;     // hex table
    QToolButton* ToolButton5 = nullptr;     // tests / link trace
    TGauge* G3 = nullptr;                   // receive-ring usage
    QToolBar* ToolBar2 = nullptr;
    QToolButton* ToolButton8 = nullptr;     // exit

    // ---- Bottom panel: hint, progress, link gauge, status bar ----------------
    QWidget* Panel2 = nullptr;
    QLabel* LabelHint = nullptr;
    TGauge* G1 = nullptr;                   // progress of a transfer
    QWidget* LinkPanel = nullptr;           // the small lowered panel holding G2
    TGauge* G2 = nullptr;                   // link indicator
    QLabel* Label1 = nullptr;               // text over G2
    QStatusBar* StatusBar1 = nullptr;
    // Status bar panel 0: port state; panel 1: version text of the open data.
    void SetStatusPanelText(int panel, const QString& text);
    QString StatusPanelText(int panel) const;
    // Panel 1 names the family of the MDI child that is active: "Qv/Ub" for
    // the radio receiver's window, which keeps a table of its own, the
    // version text of the open data for any other (a module window that
    // names its device itself does so after this), the open data's when no
    // child is left.
    void ShowActiveChildFamily(QMdiSubWindow* active);
    // LinkIndicators (comm/serial_port.h) onto G1, G2, G3 and status panel 0;
    // a control changes only where its state differs.
    void ShowLinkIndicators();

    // ---- Timers and dialogs --------------------------------------------------
    QTimer* TmrRsTout = nullptr;            // response time-out, 2000 ms
    int TmrRsToutTag = 0;                   // counted time-outs
    QTimer* TimerMSG = nullptr;             // deferred message, 5 ms, one tick
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    // The modal dialog shown while a local connection is awaited.
    QDialog* LocalWaitDialog = nullptr;
    // Shows it with the text and a single Abort button, modal; true when the
    // user aborted, false when the panel's answer closed it.
    bool WaitForLocalPanel(const QString& text);
    // The panel answered: the dialog closes with this result.
    void LocalPanelAnswered();
    static constexpr int kLocalPanelAnswered = 0x10F;

    // 6666 from the start until the idle handler has opened the RS-232 port.
    int Tag = 0;
    // The title the idle work last set. The window may show more (Qt adds
    // a maximised MDI child's caption), so the idle work compares with this.
    QString IdleTitle;
    // The window animation as it was at start (put back on closing).
    bool SavedWindowAnimation = false;
    // HelpContext of the window.
    int HelpContext = 10;

    // Tag of a menu item (new data set types, recent-file indexes).
    static int ActionTag(const QAction* a);

    // ---- Start-up, idle, closing (main_window.cpp) ---------------------------
    void ApplicationHint(const QString& hint);
    // The session window brought up in front (a keypad closed in a modem
    // session, or a command of the open modem port): the hint line says the
    // session's state, the window's caption (the tray icon's hint), in place
    // of the hint of the control last under the mouse, whose command is no
    // longer what the program does. It stays until the mouse moves; while
    // the window shows, the mouse leaving a control brings it back.
    void ShowSessionHint();
    // The idle work's: while the hint line says the session's state, it
    // follows the caption, and goes blank once the window no longer shows.
    void FollowSessionHint();
    // One idle call: the first ones log the user in, the rest go to the idle
    // handler. Runs whenever the event queue runs empty, from the first show
    // of the window until its closing, and on RequestIdle().
    void IdleTick();
    // Asks for an idle call soon (after a command or a state change); nothing
    // before the window has shown.
    void RequestIdle();
    // Idle calls made so far (every one, the first ones included).
    int IdleCalls() const { return idleCalls_; }
    void Wyjcie1Click();
    void ToolButton8Click();
    // The closing sequence; true when the window may close.
    bool FormClose();
    // True once the closing has been accepted or the login failed.
    bool Closing() const { return closing_; }

    // Deferred messages: message 0x590 arms TimerMSG; its tick shows one box.
    void ShowDeferredMessage(int msg);
    void DeferredMessageHandler();
    void TimerMSGTimer();

    // ---- Handlers whose work lives in other units ------------------------------
    void System1Click();        // the "Centrala" menu opens
    void Komunikacja1Click();   // the "Komunikacja" menu opens
    void Zmianahasa1Click();    // password change
    void ToolButtonKonfClick(); // configuration
    void TmrRsToutTimer();      // response time-out tick
    void ShStanMouseUp();       // mouse released on the link indicator

    // ---- Command handlers (main_window_commands.cpp) -------------------------
    // File commands
    void Plik1Click();
    void Otwrz1Click();
    void Zapisz1Click();
    void Zapiszjako1Click();
    void ImportujdaneDOS1Click();
    void f1Click(QAction* sender);
    void HalkV4plus1Click(QAction* sender);
    // Communication commands
    void TB_eventsClick();
    void ToolButtonRdClick();
    void ToolButtonWRClick();
    void ToolButtonCancelClick();
    void ToolButtonRdEvClick();
    void ToolButtonOnLnClick();
    void RS2321Click();
    void Modem1Click();
    void Pol_HalkHClick();
    void Daxv4RS2321Click();
    void Zolv1RS2321Click();
    void Zakocz1Click();
    void ShStanMouseDown();
    // Panel, module, print and help commands
    void Dane1Click();
    void ToolButton2Click();
    void ToolButton5Click();
    void ObdiornikradiowyVenlQuor1Click();
    void ModuTrevo1Click();
    void Radiobaza1Click();
    void Uytkownicyprogramu1Click();
    void KonwertujdowersjiA1Click();
    void KonwertujdowersjiB1Click();
    void PopupMenuPrnPopup();
    void Opcjestrefy1Click();
    void Wejciawyjcia1Click();
    void Monitorowanie1Click();
    void Powoadamianie1Click();
    void ManipulatoryLCD1Click();
    void Wybr1Click();
    void Oprogramie1Click();
    void Pomoc2Click();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildPanels();
    void WireHandlers();
    void ApplyEditionMenus(const QString& editionCode);
    void SetCaptionsFromStrings();
    // The event dispatcher is about to wait: the event queue is empty.
    void EventQueueEmpty();
    void StopIdleCalls();
    // The port field of the status bar: the link indicator's panel (G2 and
    // its label) and the status bar with its panels (the port's name).
    QList<QWidget*> PortField() const;
    // A control's hint as the mouse comes over it (empty as it leaves).
    void StatusTip(const QString& tip);

    QMdiArea* mdi_ = nullptr;
    QLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    bool idleArmed_ = false;
    bool idleRequested_ = false;
    int idleCalls_ = 0;
    bool inLogin_ = false;
    bool inIdle_ = false;
    bool closing_ = false;
    bool skipCloseSequence_ = false;
    bool sessionHint_ = false; // the hint line says the session's state
    // It said so as the session window came up, the mouse standing there.
    bool sessionHintHeld_ = false;
    QPoint sessionHintCursor_;
};

extern TForm1* Form1;

// A permanent window shown and brought to the front / closed when it shows.
void ShowForm(QWidget* w);
void HideIfShowing(QWidget* w);

} // namespace zel
