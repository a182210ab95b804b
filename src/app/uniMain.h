#pragma once
// The main window: the proxy connection, the client list, the tool bar and menus, and the
// state that the dialogs share. Its logic lives in widget-free classes; this is the window
// that wires them to the platform.

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/screenshot_requests.h"
#include "connection/client_roster.h"
#include "connection/command_line.h"
#include "connection/dispatcher.h"
#include "connection/line_sink.h"
#include "connection/roster_branches.h"
#include "connection/settings_store.h"
#include "connection/todo_actions.h"
#include "protocol/receive_buffer.h"

namespace pallidor {

class ClientListModel;
class ClientSocket;
class TftpServer;
class TfrmKonfig;
class TfrmClientDetails;

class TfrmMain : public QMainWindow,
                 public DispatchTarget,
                 public LineSink,
                 private CommandLinePorts {
    Q_OBJECT
public:
    explicit TfrmMain(SettingsStore& settings, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The creation step; `arguments` without the program name.
    void FormCreate(const std::vector<std::string>& arguments);

    void SendToProxy(const std::string& line) override;
    void SendToSelectedClients(const std::string& clientCommand);
    std::string ClientLookup(const std::string& ip) const;
    void RequestClientList();

    int AuthLevel() const { return authLevel_; }
    SettingsStore& Settings() { return settings_; }
    const ClientRoster& Roster() const { return roster_; }
    // Rows of the client list that are selected, in display order.
    std::vector<int> SelectedRows() const;
    // The row with the list's focus mark, or -1.
    int FocusedRow() const;

    // Components, named as their roles.
    QTreeView* lvwClients;
    std::array<QLabel*, 4> status;
    QToolButton* tlbLock;
    QToolButton* tlbUnlock;
    QToolButton* tlbLockAll;
    QToolButton* tlbUnlockAll;
    QToolButton* tlbRun;
    QToolButton* tlbMessage;
    QToolButton* tlbShutdown;
    QToolButton* tlbScreenshot;
    QToolButton* tlbSendKeys;
    QMenu* mnuDatei;
    QMenu* mnuErweitert;
    QMenu* mnuInfo;
    QMenu* mnuClientsLock;
    QMenu* mnuClientsUnlock;
    QAction* mnuDateiAnmelden;
    QAction* mnuDateiConnect;
    QAction* mnuDateiBeenden;
    QAction* mnuErweitertExitClient;
    QAction* mnuErweitertRestart;
    QAction* mnuErweitertKonfig;
    QAction* mnuInfoAbout;
    ClientSocket* wsck;
    TftpServer* tftpscreenshot;

    // Handlers.
    void mnuDateiAnmeldenClick();
    void mnuDateiConnectClick();
    void mnuDateiBeendenClick();
    void tlbLockClick();
    void tlbUnlockClick();
    void tlbLockAllClick();
    void tlbUnlockAllClick();
    void mnuErweitertExitClientClick();
    void mnuErweitertRestartClick();
    void mnuClientsLockPopup();
    void mnuClientsUnlockPopup();
    void tlbRunClick();
    void tlbMessageClick();
    void tlbShutdownClick();
    void tlbSendKeysClick();
    void tlbScreenshotClick();
    void lvwClientsDblClick();
    void mnuErweitertKonfigClick();
    void mnuInfoAboutClick();

    // The configuration dialog that is open from the menu, for its replies.
    TfrmKonfig* frmKonfig() const { return konfig_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connection events.
    void wsckConnect();
    void wsckRead(std::string bytes);
    // One pass over the complete lines in the receive buffer.
    void handOnLines();
    void wsckDisconnect();
    void wsckError();
    void openConnection();

    // Branches of the dispatcher.
    bool KonfigOpen() const override { return konfigOpen_; }
    bool DetailsOpen() const override { return detailsOpen_; }
    void OnRefresh(const ParamList& line) override;
    LineEnd OnAuthStatus(const ParamList& line) override;
    void OnClientUpdate(const ParamList& line) override;
    void OnClientDelete(const ParamList& line) override;
    void OnStudentMessage(const ParamList& line) override;
    void OnProcessList(const ParamList& line) override;
    void OnRoomListForKonfig(const ParamList& line) override;
    void OnRoomForKonfig(const ParamList& line) override;
    void OnRoomForFilter(const ParamList& line) override;
    void OnUsers(const ParamList& line) override;
    void OnSettings(const ParamList& line) override;
    void OnUserDetail(const ParamList& line) override;
    void ProcessMessages() override;

    // What reading the command line needs.
    void showMessage(const std::string& text) override;
    void beep() override;
    void showHelpBox(const std::string& text, const std::string& caption) override;
    void hideMainWindow() override;
    bool connectionFailed() const override { return connectionFailed_; }
    void requestQuit() override;

    void buildMenus();
    void buildToolBar();
    void buildClientList();
    void buildStatusBar();
    QToolButton* addToolButton(const QString& caption, int picture);
    void fillSingleComputerMenu(QMenu* menu, void (TfrmMain::*click)(int position));
    void mnuClientsSelectedLock(int position);
    void mnuClientsSelectedUnLock(int position);
    void sendToRowAt(int position, const std::string& clientCommand);
    // The all-rows form; true when rows whose IP cannot be sent were left out.
    bool sendToAllRows(const std::string& clientCommand);
    std::string rowIp(int row) const;
    void setErweitertEnabled(bool enabled);
    void clearClientList();
    // What the client list's branches reach of the window.
    RosterContext rosterContext();
    void runFirstStartConfiguration();
    void startScreenshotEndpoint();
    bool tftpscreenshotWriteFile(const std::string& fileName, const std::string& peerIp);
    void tftpscreenshotTransferComplete(std::string bytes);
    // The update step of the sign-in reply: true when nothing more of the line may run (the
    // updater was started, or the program is ending).
    bool RunUpdate(const std::string& newVersion);

    SettingsStore& settings_;
    ClientRoster roster_;
    ClientListModel* model_;
    ToDoQueue toDoActions_;
    ReceiveBuffer receiveBuffer_;  // received text not yet cut into lines
    ScreenshotState screenshots_;
    CommandLineOptions options_;
    struct UpdateParts;
    std::unique_ptr<UpdateParts> update_;
    TfrmKonfig* konfig_ = nullptr;
    TfrmClientDetails* details_ = nullptr;

    bool konfigOpen_ = false;     // KonfigOpen
    bool detailsOpen_ = false;    // DetailsOpen
    bool lockAllActive_ = false;  // LockAllActive
    int authLevel_ = 0;           // AuthLevel
    bool connectionFailed_ = false;
    int linePasses_ = 0;  // passes over the received lines running, nested
    int heldReads_ = 0;   // reads that came while the nesting was at its bound
};

// The one main window, set before its creation step runs.
extern TfrmMain* frmMain;
// Creates the About and screenshot windows, hidden until used.
void CreateSecondaryWindows();
// Host name or address of the proxy.
extern std::string ProxyHost;
// The login dialog has been offered automatically on this connection.
extern bool LoginPrompted;

}  // namespace pallidor
