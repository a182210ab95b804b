// readme_pictures: takes the README's pictures of the console. It runs the real main window
// against the simulated proxy in this process, on the X display it is given, and grabs the
// main window with a class listed, the configuration dialog and a screenshot that came in over
// TFTP from curl. Run through tools/take-pictures.sh.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "console_support.h"
#include "helper_process.h"
#include "memory_settings.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/tftp/tftp_server.h"
#include "setup/application_setup.h"
#include "sim_proxy.h"
#include "ui/admin/uniKonfig.h"
#include "ui/main/console_start.h"
#include "ui/screenshots/uniScreenCapture.h"

namespace {

using testsupport::waitFor;

// The loopback address has a name, which the status bar shows as the proxy's.
constexpr const char* kProxyAddress = "127.0.0.1";

// A class of 24 as a teacher meets it: a few computers locked, one nobody signed in to.
simproxy::SimClassroom classroom() {
    static const std::array<const char*, 24> students = {"anna.becker",
                                                         "ben.fischer",
                                                         "clara.hoffmann",
                                                         "david.koch",
                                                         "emma.wagner",
                                                         "felix.schmitz",
                                                         "greta.braun",
                                                         "hannah.krueger",
                                                         "jonas.richter",
                                                         "lea.wolf",
                                                         "lukas.neumann",
                                                         "marie.schwarz",
                                                         "",
                                                         "mia.hartmann",
                                                         "noah.lange",
                                                         "paul.werner",
                                                         "sophie.krause",
                                                         "tim.lehmann",
                                                         "lina.meier",
                                                         "finn.schulz",
                                                         "ida.keller",
                                                         "moritz.vogel",
                                                         "nele.fuchs",
                                                         "jan.peters"};
    simproxy::SimClassroom classroom = simproxy::makeClassroom(int(students.size()));
    // The loop indexes classroom.computers up to 23, so the classroom must hold at least as many
    // computers as there are names.
    for (std::size_t i = 0; i < students.size(); ++i) {
        simproxy::SimComputer& computer = classroom.computers[i];
        computer.ip = "10.1.0." + std::to_string(101 + i);
        computer.userName = students[i];
        // Indexes 4, 10 and 17 are the locked computers; every other one is unlocked.
        computer.locked =
            std::string(i == 4 || i == 10 || i == 17 ? simproxy::kLocked : simproxy::kUnlocked);
    }
    // Two rooms of twelve computers each; "Raum 101" is the room grabKonfig picks as this
    // computer's room.
    classroom.rooms = simproxy::parseRooms(
        "Raum 101:PC01,PC02,PC03,PC04,PC05,PC06,PC07,PC08,PC09,PC10,PC11,PC12;"
        "Raum 102:PC13,PC14,PC15,PC16,PC17,PC18,PC19,PC20,PC21,PC22,PC23,PC24");
    // The second account is the one takePictures sets as the proxy's default user.
    classroom.accounts = {{"admin", "admin", 2}, {"s.berger", "", 1}, {"t.yilmaz", "", 1}};
    return classroom;
}

// A student's desktop with a text open, as the screenshot a computer sends.
QByteArray desktopJpeg() {
    QImage desktop(1024, 768, QImage::Format_RGB32);
    QPainter painter(&desktop);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 768);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(120, 170, 220));
    painter.fillRect(desktop.rect(), sky);

    QFont font(QStringLiteral("DejaVu Sans"), 11);
    painter.setFont(font);
    const std::array<const char*, 3> icons = {"Dokumente", "Papierkorb", "Schulnetz"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // The icons stand 100 pixels apart, at tops 30, 130 and 230, and each label sits 45 pixels
        // below its icon's top.
        const int top = 30 + int(i) * 100;
        painter.setBrush(QColor(250, 220, 110));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(35, top, 50, 40), 6, 6);
        painter.setPen(Qt::white);
        painter.drawText(QRect(10, top + 45, 100, 20), Qt::AlignCenter,
                         QString::fromUtf8(icons[i]));
    }

    // The editor window's title bar is the top 30 pixels of this rectangle.
    const QRect window(170, 70, 720, 540);
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(Qt::white);
    painter.drawRect(window);
    painter.fillRect(QRect(window.left(), window.top(), window.width(), 30), QColor(60, 60, 70));
    painter.setPen(Qt::white);
    painter.drawText(QRect(window.left() + 10, window.top(), 600, 30), Qt::AlignVCenter,
                     QStringLiteral("Aufsatz.txt \u2013 Editor"));
    painter.setPen(Qt::black);
    font.setPointSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(window.left() + 30, window.top() + 80, QStringLiteral("Die Jahreszeiten"));
    font.setPointSize(12);
    font.setBold(false);
    painter.setFont(font);
    const std::array<const char*, 6> lines = {
        "Im Fr\u00FChling werden die Tage l\u00E4nger und die B\u00E4ume bl\u00FChen.",
        "Im Sommer ist es warm, und wir gehen ins Freibad.",
        "Im Herbst f\u00E4rben sich die Bl\u00E4tter rot und gelb.",
        "Im Winter liegt manchmal Schnee auf dem Schulhof.",
        "",
        "Meine liebste Jahreszeit ist der Sommer, weil"};
    // The text lines are 30 pixels apart, starting 130 pixels below the window's top; the empty
    // entry leaves a blank line.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        painter.drawText(window.left() + 30, window.top() + 130 + int(i) * 30,
                         QString::fromUtf8(lines[i]));
    }

    // The taskbar fills the bottom 40 pixels: 768 - 40 = 728.
    painter.fillRect(QRect(0, 728, 1024, 40), QColor(30, 30, 35));
    painter.setPen(Qt::white);
    painter.drawText(QRect(15, 728, 200, 40), Qt::AlignVCenter, QStringLiteral("Start"));
    painter.drawText(QRect(900, 728, 110, 40), Qt::AlignCenter, QStringLiteral("10:45"));
    // Painting ends before the image is encoded.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is encoded at quality 90 with no check here; grabScreenshot fails the run if
    // nothing was written.
    desktop.save(&buffer, "JPG", 90);
    return bytes;
}

// Turns a failed step into an exception, which main prints before returning 1.
void require(bool holds, const char* what) {
    if (!holds) {
        throw std::runtime_error(what);
    }
}

// Lets the event loop run for `ms`, so that what was just shown has been painted.
void settle(int ms = 400) {
    QElapsedTimer timer;
    timer.start();
    // The condition only becomes true once `ms` have passed, and the limit of ms + 1000 gives
    // waitFor a second beyond that.
    waitFor(
        QStringLiteral("the painting to settle"), [&] { return timer.elapsed() >= ms; }, ms + 1000);
}

// Grabs the window from the X framebuffer, with the frame when a window manager draws one.
// Returns instead of throwing: it also runs inside a modal dialog's event loop.
bool grab(QWidget* window, const QString& path) {
    // The window handle stays null until the widget has a native window, so it is tested before
    // isExposed().
    if (!waitFor(QStringLiteral("the window to be exposed"), [&] {
            return window->windowHandle() != nullptr && window->windowHandle()->isExposed();
        })) {
        return false;
    }
    // grabWindow(0, ...) reads whatever the screen shows in the rectangle, so the window is raised
    // first to keep others from covering it. The frame geometry takes in the window manager's
    // decoration.
    window->raise();
    settle();
    const QRect frame = window->frameGeometry();
    const QPixmap picture =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull() || !picture.save(path)) {
        return false;
    }
    // Each saved path is printed on stdout.
    std::printf("%s\n", qPrintable(path));
    return true;
}

// `rows` must not be empty, because its first element becomes the current row. NoUpdate moves the
// current index without changing the selection just made.
void selectRows(QTreeView* list, std::initializer_list<int> rows) {
    QItemSelectionModel* selection = list->selectionModel();
    selection->clearSelection();
    for (const int row : rows) {
        selection->select(list->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    selection->setCurrentIndex(list->model()->index(*rows.begin(), 0),
                               QItemSelectionModel::NoUpdate);
}

// The rooms tab filled from the proxy's answers, with the first room chosen as this computer's
// and opened; cancelled afterwards, so nothing is stored.
void grabKonfig(pallidor::TfrmMain& window, const QString& path) {
    // `grabbed` is set inside the dialog's callback and checked only after trigger() returns, once
    // the modal dialog has closed.
    bool grabbed = false;
    testsupport::ModalScript script;
    script.then<pallidor::TfrmKonfig>([&](pallidor::TfrmKonfig& konfig) {
        konfig.PageControl1->setCurrentWidget(konfig.tbsRoom);
        if (waitFor(QStringLiteral("the rooms"),
                    [&] { return konfig.tbsRoom->lstRooms->count() > 0; })) {
            konfig.tbsRoom->cmbLocalRoom->setCurrentIndex(
                konfig.tbsRoom->cmbLocalRoom->findText(QStringLiteral("Raum 101")));
            konfig.tbsRoom->lstRooms->setCurrentRow(0);
            // The result is not checked; the dialog is grabbed even if the room's computers never
            // appear.
            waitFor(QStringLiteral("the room's computers"),
                    [&] { return konfig.tbsRoom->lstRoomPCs->count() > 0; });
            grabbed = grab(&konfig, path);
        }
        // Rejecting in every case ends the modal dialog without storing anything, which lets
        // trigger() return.
        konfig.reject();
    });
    testsupport::namedChild<QAction>(window, "mnuErweitertKonfig")->trigger();
    require(grabbed, "configuration dialog not grabbed");
}

// Asks a computer for its screen and sends the desktop picture in its place with curl.
void grabScreenshot(pallidor::ConsoleRun& console, simproxy::SimProxy& proxy, const QString& path) {
    pallidor::TfrmMain& window = console.window();
    // The temporary folder and the picture in it are removed when the function returns, after curl
    // has finished with it.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("screenshot.jpg"));
    QFile file(source);
    // Fails unless the file opened and at least one byte of the picture was written.
    require(file.open(QIODevice::WriteOnly) && file.write(desktopJpeg()) > 0, "no picture");
    file.close();

    // curl sends from the loopback address; the console takes the picture only from the
    // computer it asked, so that computer moves there.
    proxy.sendClientDelete("10.1.0.107");
    // The computer at index 6 is taken off the roster and listed again under the loopback address,
    // so its new row is the one the console asks.
    proxy.sendClientUpdate({"127.0.0.1", "PC07", "greta.braun", "false"});
    int sender = -1;
    require(waitFor(QStringLiteral("the sender's row"),
                    [&] {
                        // `sender` stays -1 until a row with the loopback address appears; if
                        // there were several, the last one found wins.
                        for (int row = 0; row < window.roster().rowCount(); ++row) {
                            if (window.roster().row(row).ip == "127.0.0.1") {
                                sender = row;
                            }
                        }
                        return sender >= 0;
                    }),
            "sender not listed");
    selectRows(testsupport::namedChild<QTreeView>(window, "lvwClients"), {sender});
    // Earlier lines are skipped, so the line awaited next must come after the click.
    proxy.skipReceivedLines();
    testsupport::namedChild<QToolButton>(window, "tlbScreenshot")->click();
    require(proxy.waitForLine("action,toclient").has_value(), "no screenshot request");

    QProcess curl;
    // curl uploads (-T) the picture silently (-s) over TFTP to the port of the console's
    // screenshot TFTP server.
    curl.start(
        QStringLiteral("curl"),
        {QStringLiteral("-s"), QStringLiteral("-T"), source,
         QStringLiteral("tftp://127.0.0.1:%1/screenshot.jpg")
             .arg(testsupport::namedChild<pallidor::TftpServer>(console.console(), "tftpscreenshot")
                      ->port())});
    // curl must both end within the helper-process limit and exit with code 0.
    require(waitFor(
                QStringLiteral("curl to end"), [&] { return curl.state() == QProcess::NotRunning; },
                testsupport::kHelperProcessMs) &&
                curl.exitCode() == 0,
            "curl did not send the picture");
    auto* screenCapture =
        testsupport::namedChild<pallidor::TfrmScreenCapture>(window, "frmScreenCapture");
    require(waitFor(QStringLiteral("the screenshot window"),
                    [&] { return screenCapture->isVisible(); }),
            "screenshot window not shown");
    require(grab(screenCapture, path), "screenshot window not grabbed");
}

void takePictures(const QString& folder) {
    simproxy::SimProxy proxy(classroom());
    proxy.state().defaultAuth.userName = "s.berger";
    require(proxy.listen(QHostAddress(QString::fromLatin1(kProxyAddress))),
            "cannot listen on 127.0.0.1:9101 (is another console demo running?)");
    testsupport::MemorySettings settings;
    // The settings live only in memory and point the console at the simulated proxy on loopback.
    settings.values = {
        {"Proxy", kProxyAddress}, {"screenshotsize", "800"}, {"screenshotresize", "yes"}};

    const std::unique_ptr<pallidor::ConsoleRun> console =
        pallidor::startConsole(settings, {}, pallidor::kFreePort);
    pallidor::TfrmMain& window = console->window();
    // A fixed position and size make the picture's framing the same on every run.
    window.move(40, 40);
    window.resize(900, 540);
    window.show();
    // Waits until every one of the 24 computers has a row.
    require(
        waitFor(
            QStringLiteral("the class in the list"),
            [&] { return window.roster().rowCount() == int(proxy.classroom().computers.size()); }),
        "class not listed");
    // The proxy's name follows its reverse lookup.
    waitFor(QStringLiteral("the proxy's name"), [&] {
        // The label shows only its prefix until the name is known; the wait is not required, so
        // the picture is still taken without the name.
        return testsupport::namedChild<QLabel>(window, "status2")->text() !=
               QStringLiteral("Verbunden mit ");
    });

    // The main window is grabbed before grabScreenshot, because grabScreenshot removes the
    // computer in row 6, one of the selected rows.
    selectRows(testsupport::namedChild<QTreeView>(window, "lvwClients"), {6, 7, 11});
    require(grab(&window, folder + QStringLiteral("/main-window.png")), "main window not grabbed");
    grabKonfig(window, folder + QStringLiteral("/konfig.png"));
    grabScreenshot(*console, proxy, folder + QStringLiteral("/screenshot-window.png"));
}

}  // namespace

int main(int argc, char* argv[]) {
    // The QApplication must exist before setUpApplication and before any widget.
    QApplication app(argc, argv);
    pallidor::setUpApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    try {
        // mkpath also succeeds when the folder already exists, and it creates missing parent
        // folders; the default folder is the current directory.
        require(QDir().mkpath(folder), "no picture folder");
        takePictures(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "readme_pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
