/*
 * Builds the main window's menus, tool bar, client list and status bar, and links the window to
 * the proxy through a ClientSocket whose callbacks drive the session. On connect the window sends
 * request_auth. Received bytes collect in receiveBuffer_, and each complete line goes to
 * TreatQuery, which calls back into the On... branches here. The sign-in reply may start an
 * update, prompts for a login once per connection, sets the auth level and menu state, and then
 * asks for the client list, whose replies fill roster_ and run the command-line to-do actions.
 * Once Application::Terminated() is true, no further line is handled and SendToProxy sends
 * nothing.
 */
#include "app/uniMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <chrono>

#include "app/client_list_model.h"
#include "app/main_update.h"
#include "app/toolbar_pictures.h"
#include "connection/roster_branches.h"
#include "connection/uniLogin.h"
#include "platform/application.h"
#include "platform/client_socket.h"
#include "platform/message_box.h"
#include "platform/program_start.h"
#include "platform/text_codec.h"
#include "platform/tftp_server.h"
#include "platform/user_name.h"
#include "protocol/file_version.h"
#include "protocol/hex_text.h"
#include "protocol/line_builder.h"
#include "protocol/toclient.h"

namespace pallidor {

// The destructor resets this global only while it still points at that window.
TfrmMain* frmMain = nullptr;
// Read from the "Proxy" setting in FormCreate and used by every openConnection.
std::string ProxyHost;
// Cleared by FormCreate and by a reconnect from the menu. The first failed sign-in reply of a
// connection then opens the login dialog, and later failures show a message instead.
bool LoginPrompted = false;

namespace {

constexpr quint16 kProxyPort = 9101;
// How long the end of the program waits for a proxy that takes no more bytes.
constexpr std::chrono::seconds kExitSendStall{10};
// Deepest nesting of passes over the received lines.
constexpr int kMaxLinePasses = 32;
// Shown in status panel 2 at start, on disconnect and on a connection error.
const QString kNotConnected = QStringLiteral("Nicht verbunden");

// Wraps a handler for a Qt signal so that it runs inside Guarded, as the socket callbacks and each
// pass over the lines do.
template <typename Handler>
auto Handle(Handler handler) {
    return [handler] { Guarded(handler); };
}

}  // namespace

// roster_ is declared before model_, so the roster exists when the model is built over it.
TfrmMain::TfrmMain(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent),
      wsck(new ClientSocket(this)),
      tftpscreenshot(new TftpServer(this)),
      settings_(settings),
      model_(new ClientListModel(roster_, this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Pallidor Lehrerinterface"));
    buildMenus();
    buildToolBar();
    buildClientList();
    buildStatusBar();
    // Wider than drawn where the tool bar's captions need it, so that no button is left out.
    resize(QSize(816, 523).expandedTo(
        {findChild<QToolBar*>(QStringLiteral("ToolBar1"))->sizeHint().width(), 0}));

    wsck->onConnect = [this] { Guarded([this] { wsckConnect(); }); };
    // Reads are not wrapped here: wsckRead only buffers and counts, and each pass over the lines
    // guards itself in handOnLines.
    wsck->onRead = [this](std::string bytes) { wsckRead(std::move(bytes)); };
    wsck->onDisconnect = [this] { Guarded([this] { wsckDisconnect(); }); };
    wsck->onError = [this](const QString&) { Guarded([this] { wsckError(); }); };
}

TfrmMain::~TfrmMain() {
    // The connection closes at exit without any handler running, once the lines handed to it
    // have gone out.
    wsck->onDisconnect = nullptr;
    wsck->onError = nullptr;
    // kExitSendStall bounds how long the exit waits on a proxy that stops taking bytes.
    wsck->finishSending(kExitSendStall);
    // The model refers to the roster, a member that goes before Qt deletes the children.
    lvwClients->setModel(nullptr);
    delete model_;
    // Clears the global only when it still points at this window, so a replacement window stays
    // reachable.
    if (frmMain == this) {
        frmMain = nullptr;
    }
}

void TfrmMain::buildMenus() {
    mnuDatei = menuBar()->addMenu(QStringLiteral("&Datei"));
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    mnuDatei->setToolTipsVisible(true);
    mnuDateiAnmelden = mnuDatei->addAction(QStringLiteral("&Anmelden"));
    mnuDateiConnect = mnuDatei->addAction(QStringLiteral("Erneut &verbinden"));
    mnuDateiConnect->setToolTip(QStringLiteral(
        "Verwenden Sie diese Funktion zum Beispiel, wenn Sie die ProxyIP ge\u00E4ndert haben!"));
    mnuDatei->addSeparator()->setObjectName(QStringLiteral("N1"));
    mnuDateiBeenden = mnuDatei->addAction(QStringLiteral("&Beenden"));

    mnuErweitert = menuBar()->addMenu(QStringLiteral("Er&weitert"));
    mnuErweitert->setObjectName(QStringLiteral("mnuErweitert"));
    mnuErweitertExitClient = mnuErweitert->addAction(QStringLiteral("Client &beenden"));
    mnuErweitertRestart = mnuErweitert->addAction(QStringLiteral("Client &neustarten"));
    mnuErweitert->addSeparator()->setObjectName(QStringLiteral("N2"));
    mnuErweitertKonfig = mnuErweitert->addAction(QStringLiteral("&Konfiguration"));
    // The advanced menu starts disabled. OnAuthStatus enables it for administrators, and
    // disconnects and connection errors enable it as well.
    setErweitertEnabled(false);

    mnuInfo = menuBar()->addMenu(QStringLiteral("&Info"));
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    mnuInfoAbout = mnuInfo->addAction(QStringLiteral("&\u00DCber ..."));

    // Names each action so it can be found by object name, and routes its trigger through Handle
    // so the handler runs inside Guarded.
    const auto bind = [this](QAction* action, const char* name, void (TfrmMain::*handler)()) {
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, Handle([this, handler] { (this->*handler)(); }));
    };
    bind(mnuDateiAnmelden, "mnuDateiAnmelden", &TfrmMain::mnuDateiAnmeldenClick);
    bind(mnuDateiConnect, "mnuDateiConnect", &TfrmMain::mnuDateiConnectClick);
    bind(mnuDateiBeenden, "mnuDateiBeenden", &TfrmMain::mnuDateiBeendenClick);
    bind(mnuErweitertExitClient, "mnuErweitertExitClient", &TfrmMain::mnuErweitertExitClientClick);
    bind(mnuErweitertRestart, "mnuErweitertRestart", &TfrmMain::mnuErweitertRestartClick);
    bind(mnuErweitertKonfig, "mnuErweitertKonfig", &TfrmMain::mnuErweitertKonfigClick);
    bind(mnuInfoAbout, "mnuInfoAbout", &TfrmMain::mnuInfoAboutClick);
}

QToolButton* TfrmMain::addToolButton(const QString& caption, int picture) {
    auto* button = new QToolButton(this);
    // The caption's "&" stays a mnemonic: QAbstractButton grabs Alt+letter for it.
    button->setText(caption);
    // picture indexes ToolbarPicture. For example, Sperren and Alle sperren both use 0, and
    // Entsperren uses 4.
    button->setIcon(ToolbarIcon(static_cast<ToolbarPicture>(picture)));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // 84 x 52 as drawn, wider where the caption needs it.
    button->setMinimumSize(QSize(84, 52).expandedTo(button->sizeHint()));
    // With no focus, clicking a button leaves the keyboard focus on the client list, where
    // eventFilter handles F5 and Ctrl+A.
    button->setFocusPolicy(Qt::NoFocus);
    findChild<QToolBar*>(QStringLiteral("ToolBar1"))->addWidget(button);
    return button;
}

void TfrmMain::buildToolBar() {
    auto* bar = addToolBar(QStringLiteral("ToolBar1"));
    // The bar needs this name before any button is added, because addToolButton and the
    // constructor's resize find it as "ToolBar1".
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Together with NoContextMenu, hiding the view action leaves no right-click way to hide the
    // bar.
    bar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    tlbLock = addToolButton(QStringLiteral("&Sperren"), 0);
    tlbUnlock = addToolButton(QStringLiteral("&Entsperren"), 4);
    bar->addSeparator();
    tlbLockAll = addToolButton(QStringLiteral("&Alle sperren"), 0);
    tlbUnlockAll = addToolButton(QStringLiteral("Alle en&tsperren"), 4);
    bar->addSeparator();
    tlbRun = addToolButton(QStringLiteral("&Programm"), 2);
    tlbMessage = addToolButton(QStringLiteral("&Nachricht"), 1);
    tlbShutdown = addToolButton(QStringLiteral("&Herunterfahren"), 0);
    tlbScreenshot = addToolButton(QStringLiteral("S&creenshot"), 3);
    // This caption has no "&", so the button gets no Alt+letter shortcut.
    tlbSendKeys = addToolButton(QStringLiteral("Tasten senden"), 5);

    mnuClientsLock = new QMenu(this);
    mnuClientsLock->setObjectName(QStringLiteral("mnuClientsLock"));
    mnuClientsUnlock = new QMenu(this);
    mnuClientsUnlock->setObjectName(QStringLiteral("mnuClientsUnlock"));
    tlbLock->setMenu(mnuClientsLock);
    // With MenuButtonPopup, clicking the button runs tlbLockClick and the arrow opens the menu.
    // The aboutToShow connection below runs mnuClientsLockPopup just before the menu shows.
    tlbLock->setPopupMode(QToolButton::MenuButtonPopup);
    tlbUnlock->setMenu(mnuClientsUnlock);
    tlbUnlock->setPopupMode(QToolButton::MenuButtonPopup);
    connect(mnuClientsLock, &QMenu::aboutToShow, this, Handle([this] { mnuClientsLockPopup(); }));
    connect(mnuClientsUnlock, &QMenu::aboutToShow, this,
            Handle([this] { mnuClientsUnlockPopup(); }));

    const auto bind = [this](QToolButton* button, const char* name, void (TfrmMain::*handler)()) {
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QToolButton::clicked, this,
                Handle([this, handler] { (this->*handler)(); }));
    };
    bind(tlbLock, "tlbLock", &TfrmMain::tlbLockClick);
    bind(tlbUnlock, "tlbUnlock", &TfrmMain::tlbUnlockClick);
    bind(tlbLockAll, "tlbLockAll", &TfrmMain::tlbLockAllClick);
    bind(tlbUnlockAll, "tlbUnlockAll", &TfrmMain::tlbUnlockAllClick);
    bind(tlbRun, "tlbRun", &TfrmMain::tlbRunClick);
    bind(tlbMessage, "tlbMessage", &TfrmMain::tlbMessageClick);
    bind(tlbShutdown, "tlbShutdown", &TfrmMain::tlbShutdownClick);
    bind(tlbScreenshot, "tlbScreenshot", &TfrmMain::tlbScreenshotClick);
    bind(tlbSendKeys, "tlbSendKeys", &TfrmMain::tlbSendKeysClick);
}

void TfrmMain::buildClientList() {
    lvwClients = new QTreeView(this);
    lvwClients->setObjectName(QStringLiteral("lvwClients"));
    lvwClients->setModel(model_);
    lvwClients->setRootIsDecorated(false);
    lvwClients->setItemsExpandable(false);
    lvwClients->setUniformRowHeights(true);
    lvwClients->setAllColumnsShowFocus(true);
    lvwClients->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwClients->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwClients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwClients->setSortingEnabled(false);
    lvwClients->header()->setSectionsClickable(false);
    lvwClients->header()->setSectionsMovable(false);
    // Pixel widths of the four columns, from left to right.
    const std::array<int, 4> widths = {100, 150, 150, 100};
    for (int column = 0; column < 4; ++column) {
        lvwClients->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
    // The filter sees key presses on the list before the view does.
    lvwClients->installEventFilter(this);
    connect(lvwClients, &QTreeView::doubleClicked, this, Handle([this] { lvwClientsDblClick(); }));
    setCentralWidget(lvwClients);
    lvwClients->setFocus();
}

void TfrmMain::buildStatusBar() {
    // The last panel takes the rest of the bar, at least its own width.
    const std::array<int, 4> widths = {150, 150, 250, 50};
    // Panels 0 to 2 get fixed widths of 150, 150 and 250. Panel 3 gets at least 50 and stretch
    // factor 1, so it takes all spare width.
    for (std::size_t panel = 0; panel < status.size(); ++panel) {
        status[panel] = new QLabel(this);
        status[panel]->setObjectName(QStringLiteral("status%1").arg(panel));
        const bool last = panel + 1 == status.size();
        if (last) {
            status[panel]->setMinimumWidth(widths[panel]);
        } else {
            status[panel]->setFixedWidth(widths[panel]);
        }
        statusBar()->addWidget(status[panel], last ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("status"));
    statusBar()->setSizeGripEnabled(true);
    status[2]->setText(kNotConnected);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwClients && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift, Ctrl and Alt are compared, so other modifiers such as the keypad flag do not
        // change a match.
        const Qt::KeyboardModifiers shift =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // F5 reloads the client list and is consumed whatever modifiers are held, since they are
        // not checked.
        if (key->key() == Qt::Key_F5) {
            Guarded([this] { RequestClientList(); });
            return true;
        }
        // Every Ctrl+A combination is consumed, but only plain Ctrl+A selects all rows.
        // Ctrl+Shift+A therefore does nothing rather than reaching the view.
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            if (shift == Qt::ControlModifier) {
                lvwClients->selectAll();
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The window always closes, and the program ends through Application::Terminate because main
    // turned off quitting on the last window closed.
    event->accept();
    Application::Terminate();
}

void TfrmMain::FormCreate(const std::vector<std::string>& arguments) {
    Guarded([&] {
        LoginPrompted = false;
        ProxyHost = settings_.ReadString("Proxy");
        // An empty setting shows a message and runs the first-start configuration. The connection
        // is then opened anyway with whatever ProxyHost holds.
        if (ProxyHost.empty()) {
            ShowMessage(QStringLiteral("Bitte stellen Sie den Proxy ein!"));
            runFirstStartConfiguration();
        }
        openConnection();
        startScreenshotEndpoint();
        ReadCommandLine(arguments, options_, toDoActions_, *this);
    });
}

// Connection.

void TfrmMain::openConnection() {
    wsck->setHost(FromWire(ProxyHost));
    wsck->setPort(kProxyPort);
    // The outcome comes back through the onConnect and onError callbacks set in the constructor.
    wsck->open();
}

void TfrmMain::SendToProxy(const std::string& line) {
    // A handler that goes on once the program is ending (its dialog or download cut short)
    // sends nothing more.
    if (Application::Terminated()) {
        return;
    }
    wsck->send(line);
}

void TfrmMain::wsckConnect() {
    const std::string version = GetFileVersion(CurrentProgram().path).text();
    const std::string user = CurrentUserName();
    // A successful connect clears the flag that command-line reading checks through
    // connectionFailed().
    connectionFailed_ = false;
    // A partial line left from an earlier connection is dropped so it cannot join the new
    // connection's first bytes.
    receiveBuffer_.discardIncompleteLine();
    status[2]->setText(QStringLiteral("Verbunden mit "));
    // The peer name arrives later, and the label is updated only if the socket is still connected
    // then, so a late answer cannot overwrite "Nicht verbunden".
    wsck->lookupPeerName([this](const QString& name) {
        if (wsck->connected()) {
            status[2]->setText(QStringLiteral("Verbunden mit ") + name);
        }
    });
    // The current user name is sent hex-encoded. The proxy's authstatus reply is handled in
    // OnAuthStatus.
    SendToProxy(LineBuilder("request_auth")
                    .add("serverversion", version)
                    .add("winuser", StrToHexStr(user))
                    .line());
    // The login menu is enabled only while connected, and disconnects and errors disable it again.
    mnuDateiAnmelden->setEnabled(true);
}

void TfrmMain::wsckRead(std::string bytes) {
    receiveBuffer_.append(bytes);
    // A line's dialog, error box or event pass delivers the next bytes inside it, so passes
    // nest. Past kMaxLinePasses the bytes only wait in the buffer; the innermost pass, once it
    // returns, makes one pass for each read held meanwhile, so no line is lost or reordered
    // and the stack stays bounded.
    if (linePasses_ == kMaxLinePasses) {
        // For example, if two reads arrive while 32 passes are nested, heldReads_ becomes 2 and
        // the innermost pass runs handOnLines twice more before it returns.
        ++heldReads_;
        return;
    }
    ++linePasses_;
    handOnLines();
    // The loop stops early once the program is ending. Held reads then stay counted, but no line
    // would be handled anyway.
    while (heldReads_ > 0 && !Application::Terminated()) {
        --heldReads_;
        handOnLines();
    }
    --linePasses_;
}

void TfrmMain::handOnLines() {
    // An error ends this pass; complete lines still waiting follow with the next bytes. Once
    // the program is ending (the updater started, a "/quit" run done) no further line is
    // handled, so nothing more is sent.
    Guarded([this] {
        while (!Application::Terminated()) {
            std::optional<std::string> line = receiveBuffer_.takeLine();
            if (!line) {
                break;
            }
            // TreatQuery may open dialogs or process events that re-enter wsckRead. Each line is
            // taken out of the buffer before it is handled, so a nested pass continues with the
            // next line.
            TreatQuery(*line, *this);
        }
    });
}

void TfrmMain::wsckDisconnect() {
    // A disconnect empties the roster, disables login until the next connect, and leaves the
    // advanced menu enabled.
    wsck->close();
    status[2]->setText(kNotConnected);
    clearClientList();
    mnuDateiAnmelden->setEnabled(false);
    setErweitertEnabled(true);
}

void TfrmMain::wsckError() {
    connectionFailed_ = true;
    status[2]->setText(kNotConnected);
    ShowMessage(QStringLiteral(
        "W\u00E4hrend der Verbindung zum Pallidor Proxy ist ein Verbindungsfehler aufgetreten. "
        "Sie k\u00F6nnen versuchen, die Verbindung erneut aufzubauen!"));
    mnuDateiAnmelden->setEnabled(false);
    setErweitertEnabled(true);
    // When the command line has hidden the main window, a connection error ends the program after
    // the message.
    if (!Application::ShowMainForm()) {
        Application::Terminate();
    }
}

void TfrmMain::mnuDateiConnectClick() {
    // Closing an open socket first goes through the disconnect path, and LoginPrompted is reset so
    // the new connection prompts for a login again.
    if (wsck->connected()) {
        wsck->close();
    }
    LoginPrompted = false;
    openConnection();
}

void TfrmMain::mnuDateiBeendenClick() {
    close();
}

void TfrmMain::mnuDateiAnmeldenClick() {
    struct Login {
        bool confirmed;
        std::string user;
        std::string password;
    };
    // ExecAndRead reads the fields from the dialog. An empty optional or an unconfirmed dialog
    // sends nothing.
    const std::optional<Login> login =
        ExecAndRead(new TfrmLogin(this), [](const TfrmLogin& dialog) {
            return Login{dialog.confirmed(), ToWire(dialog.txtUsername->text()),
                         ToWire(dialog.txtPassword->text())};
        });
    if (login && login->confirmed) {
        // The user name and password go into the line as plain text, unlike winuser in
        // request_auth, which is hex-encoded.
        SendToProxy(LineBuilder("authenticate")
                        .add("username", login->user)
                        .add("password", login->password)
                        .line());
    }
}

void TfrmMain::setErweitertEnabled(bool enabled) {
    mnuErweitert->menuAction()->setEnabled(enabled);
}

void TfrmMain::clearClientList() {
    roster_.clear();
}

// Dispatcher branches of the connection and the client list.

void TfrmMain::ProcessMessages() {
    Application::ProcessMessages();
}

LineEnd TfrmMain::OnAuthStatus(const ParamList& line) {
    // An update that starts, or a program that is ending, stops the line here with Done before any
    // status changes.
    if (RunUpdate(GetParamValue(line, "newversion"))) {
        return LineEnd::Done;
    }
    const std::string level = GetParamValue(line, "authstatus");
    // authstatus "0" means not signed in and "1" means a normal user. Any other text, including an
    // empty value, is treated as administrator at level 2.
    if (level == "0") {
        clearClientList();
        status[0]->setText(QStringLiteral("Nicht angemeldet"));
        status[1]->clear();
        setErweitertEnabled(false);
        authLevel_ = 0;
        // The first failure on a connection opens the login dialog and ends the line. The dialog's
        // authenticate request brings a new authstatus line.
        if (!LoginPrompted) {
            LoginPrompted = true;
            mnuDateiAnmeldenClick();
            ProcessMessages();
            return LineEnd::Done;
        }
        // A repeated failure shows this message and then falls through to the lines below, which
        // set the user panel and request the client list at level 0.
        ShowMessage(QStringLiteral("Die Anmeldung am Proxy ist fehlgeschlagen!"));
    } else if (level == "1") {
        status[0]->setText(QStringLiteral("Normalbenutzer"));
        setErweitertEnabled(false);
        authLevel_ = 1;
    } else {
        status[0]->setText(QStringLiteral("Administrator"));
        setErweitertEnabled(true);
        authLevel_ = 2;
    }
    // The user name arrives hex-encoded and is decoded before display.
    status[1]->setText(FromWire(HexStrToStr(GetParamValue(line, "username"))));
    clearClientList();
    RequestClientList();
    // Only this path returns ProcessEvents; the early returns above return Done.
    return LineEnd::ProcessEvents;
}

void TfrmMain::RequestClientList() {
    // The room filter comes from the command line's roomParam. The saved selectedroom setting is
    // read only when the callback runs.
    pallidor::RequestClientList(roster_, *this, options_.roomParam,
                                [this] { return settings_.ReadString("selectedroom"); });
}

RosterContext TfrmMain::rosterContext() {
    // lockAllActive_ is read through a callback, so the branches see its value at the time they
    // run, not when the context is built.
    return RosterContext{roster_, *this, [this] { return lockAllActive_; }};
}

void TfrmMain::OnRefresh(const ParamList& line) {
    RefreshBranch(rosterContext(), line);
    // The queued to-do actions run after every refresh against the current rows, and with
    // quitAfterActions set they may end the program.
    RunToDoActions(toDoActions_, roster_.rows(), *this, options_.quitAfterActions, *this);
}

void TfrmMain::OnClientUpdate(const ParamList& line) {
    ClientUpdateBranch(rosterContext(), line);
}

void TfrmMain::OnClientDelete(const ParamList& line) {
    ClientDeleteBranch(roster_, line);
}

void TfrmMain::OnRoomForFilter(const ParamList& line) {
    SendSubclassBranch(roster_, *this, line);
}

std::string TfrmMain::ClientLookup(const std::string& ip) const {
    return roster_.ClientLookup(ip);
}

std::vector<int> TfrmMain::SelectedRows() const {
    std::vector<int> rows;
    // selectedRows lists rows in selection order, and the sort puts them in display order. For
    // example, selecting row 5 and then row 2 gives {2, 5}.
    for (const QModelIndex& index : lvwClients->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TfrmMain::FocusedRow() const {
    const QModelIndex current = lvwClients->selectionModel()->currentIndex();
    // Returns -1 when no row has the focus mark, for example on an empty list.
    return current.isValid() ? current.row() : -1;
}

// Reading the command line.

void TfrmMain::showMessage(const std::string& text) {
    ShowMessage(FromWire(text));
}

void TfrmMain::beep() {
    QApplication::beep();
}

void TfrmMain::showHelpBox(const std::string& text, const std::string& caption) {
    // A modal information box whose text and caption are converted from wire text.
    QMessageBox box(QMessageBox::Information, FromWire(caption), FromWire(text), QMessageBox::Ok,
                    this);
    box.exec();
}

void TfrmMain::hideMainWindow() {
    // Only records the choice. main reads Application::ShowMainForm after FormCreate to decide
    // whether to show the window.
    Application::SetShowMainForm(false);
}

void TfrmMain::requestQuit() {
    // Only marks the program as ending. If this happens during FormCreate, main returns before the
    // event loop starts, and handOnLines takes no further lines.
    Application::Terminate();
}

}  // namespace pallidor
