#pragma once
// The main window: the client list, the tool bar, the menus and the status bar. It shows the
// console it is handed: each handler hands its job to the feature that owns it, and the
// window shows what the features report through the views it implements.

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <array>
#include <string>
#include <vector>

#include "core/classroom/classroom.h"
#include "setup/toolbar_pictures.h"
#include "ui/main/console.h"

namespace pallidor {

class TfrmScreenCapture;

class TfrmMain : public QMainWindow, public ConsoleView {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The console the window shows, its list in the client list; once, before FormCreate.
    void setConsole(Console& console);
    // The creation step; `arguments` without the program name.
    void FormCreate(const std::vector<std::string>& arguments);

    // What the window shows, for reading only.
    const ClientRoster& roster() const { return console_->classroom().roster(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildClientList();
    void showClientList(ClientListModel& model);
    void buildStatusBar();
    QToolButton* addToolButton(const QString& caption, ToolbarPicture picture);
    void fillSingleComputerMenu(QMenu* menu, void (TfrmMain::*click)(int position));
    void setErweitertEnabled(bool enabled);
    // The row with the list's focus mark, or -1.
    int focusedRow() const;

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
    // An item of the lock or unlock menu, by the position it was given when the menu opened.
    void mnuClientsSelectedLock(int position);
    void mnuClientsSelectedUnLock(int position);
    void tlbRunClick();
    void tlbMessageClick();
    void tlbShutdownClick();
    void tlbSendKeysClick();
    void tlbScreenshotClick();
    void lvwClientsDblClick();
    void mnuErweitertKonfigClick();
    void mnuInfoAboutClick();

    // The connection's events, after the session's own part.
    void wsckConnect();
    void wsckDisconnect();
    void wsckError();

    // What the features show here, and where their dialogs open.
    QWidget* dialogParent() override { return this; }
    std::vector<int> selectedRows() const override;
    void showLockAll(bool active) override;
    void showAuthLevel(int level) override;
    void showUserName(const std::string& name) override;
    // In the screenshot window.
    void showScreenshot(const std::string& bytes, SettingsStore& settings) override;

    // What reading the command line needs.
    void showMessage(const std::string& text) override;
    void beep() override;
    void showHelpBox(const std::string& text, const std::string& caption) override;
    void hideMainWindow() override;
    bool cannotGoOn() const override { return console_->cannotGoOn(); }
    void requestQuit() override;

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

    Console* console_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    // Hidden until a screenshot arrives; a child window, so it goes with this one.
    TfrmScreenCapture* screenCapture_ = nullptr;
};

// The one main window, set before its creation step runs.
extern TfrmMain* frmMain;
// Creates the About window, hidden until used.
void createSecondaryWindows();

}  // namespace pallidor
