/*
 * Runs a headless X server with a window manager for end-to-end tests and inspects that desktop
 * through command-line tools. start launches Xvfb, reads the display number it reports, then
 * starts openbox and waits until it marks the root window as managed; programEnvironment points
 * every child process at that display. Each query runs xprop, xwininfo or xdotool to completion
 * and returns its output, which the lookups parse with regular expressions. window finds an id by
 * title in the stacking list, and clientArea, position and frame derive geometry from that id.
 */
#include "virtual_desktop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>

#include "helper_process.h"
#include "modal_script.h"

namespace e2e {
namespace {

// Limit for each helper tool run and for each wait after terminate or kill.
constexpr int kQueryMs = 10000;
constexpr int kKeyDelayMs = 120;  // between two keys, as a person types

// Asks the process to end and kills it if it has not ended within kQueryMs; a process that is not
// running is left alone.
void end(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(kQueryMs)) {
        process.kill();
        process.waitForFinished(kQueryMs);
    }
}

}  // namespace

VirtualDesktop::~VirtualDesktop() {
    // openbox ends first, while the display it manages is still there.
    end(windowManager_);
    end(server_);
}

// Returns the first of the two programs not found on the search path, or an empty string when both
// are there.
QString VirtualDesktop::missingServer() {
    for (const QString& program : {QStringLiteral("Xvfb"), QStringLiteral("openbox")}) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            return program;
        }
    }
    return {};
}

bool VirtualDesktop::start() {
    // The server picks a free display itself and names it once it takes connections.
    server_.setStandardErrorFile(QProcess::nullDevice());
    // -displayfd 1 makes Xvfb write the display number it chose to its standard output; -nolisten
    // tcp keeps the server off TCP.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    // The wait ends on a readable line or on the server exiting; the second check tells these
    // apart, so an exited server is a failure.
    if (!testsupport::waitFor(
            QStringLiteral("Xvfb to name its display"),
            [this] { return server_.canReadLine() || server_.state() == QProcess::NotRunning; },
            testsupport::kHelperProcessMs) ||
        !server_.canReadLine()) {
        ADD_FAILURE() << "Xvfb did not start: " << server_.errorString().toStdString();
        return false;
    }
    // For example, Xvfb writing "99" gives the display ":99".
    display_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine()).trimmed();

    // openbox gets DISPLAY from this environment, so it manages this server and not the caller's
    // display.
    windowManager_.setProcessEnvironment(programEnvironment());
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.setStandardErrorFile(QProcess::nullDevice());
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A running window manager sets _NET_SUPPORTING_WM_CHECK on the root window; until then
    // xprop's output has no "window id".
    return waitUntil(
        QStringLiteral("openbox to manage display ") + display_,
        [this] {
            const std::optional<QString> check =
                query(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return check && check->contains(QStringLiteral("window id"));
        },
        testsupport::kHelperProcessMs);
}

// Used for openbox and every query tool. LC_ALL C.UTF-8 keeps the tools' labels in the wording the
// regular expressions expect, and QT_QPA_PLATFORM makes Qt programs use X.
QProcessEnvironment VirtualDesktop::programEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

// waitFor may call the check often; this runs done at most every 100 ms and returns the last
// result in between, since each look starts helper processes.
bool VirtualDesktop::waitUntil(const QString& what, const std::function<bool()>& done,
                               int timeoutMs) const {
    QElapsedTimer sinceLook;
    bool holds = false;
    return testsupport::waitFor(
        what,
        [&] {
            // The timer is invalid on the first call, so the first call always looks.
            if (!sinceLook.isValid() || sinceLook.elapsed() >= 100) {
                holds = done();
                sinceLook.start();
            }
            return holds;
        },
        timeoutMs);
}

// Titles follow _NET_CLIENT_LIST_STACKING, which lists windows bottom to top.
QStringList VirtualDesktop::stackingOrder() const {
    QStringList titles;
    for (const QString& window : managedWindows()) {
        titles.push_back(title(window));
    }
    return titles;
}

// Empty when no window has that title or xwininfo's output lacks a number.
std::optional<QPoint> VirtualDesktop::position(const QString& title) const {
    const std::optional<QRect> area = clientArea(window(title));
    return area ? std::optional(area->topLeft()) : std::nullopt;
}

std::optional<QRect> VirtualDesktop::frame(const QString& title) const {
    const QString id = window(title);
    const std::optional<QRect> area = clientArea(id);
    const std::optional<QString> extents =
        area ? query(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-notype"),
                                               QStringLiteral("_NET_FRAME_EXTENTS")})
             : std::nullopt;
    // No match when the window was not found or the property is absent, and then there is no
    // frame.
    const QRegularExpressionMatch sides =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(extents.value_or(QString()));
    if (!sides.hasMatch()) {
        return std::nullopt;
    }
    // _NET_FRAME_EXTENTS lists left, right, top, bottom, while QMargins takes left, top, right,
    // bottom, hence captures 1, 3, 2, 4. Extents 1, 1, 20, 1 around the area (100, 100, 400×300)
    // give (99, 80, 402×321).
    return area->marginsAdded(QMargins(sides.captured(1).toInt(), sides.captured(3).toInt(),
                                       sides.captured(2).toInt(), sides.captured(4).toInt()));
}

void VirtualDesktop::click(const QPoint& point) const {
    // --sync waits until the pointer has arrived before button 1 is clicked.
    query(QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
           QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Keys are xdotool key names, pressed in order with kKeyDelayMs between them.
void VirtualDesktop::pressKeys(const QStringList& keys) const {
    query(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                 QString::number(kKeyDelayMs)} +
                                         keys);
}

void VirtualDesktop::typeText(const QString& text) const {
    query(QStringLiteral("xdotool"),
          {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(kKeyDelayMs), text});
}

std::optional<QString> VirtualDesktop::query(const QString& program,
                                             const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Only a run that ended normally within kQueryMs returns output, even with a nonzero exit
    // code; otherwise the test records a failure and gets nullopt.
    if (!process.waitForFinished(kQueryMs) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << ' '
                      << arguments.join(QLatin1Char(' ')).toStdString()
                      << " did not end: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished(kQueryMs);
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Collects every hexadecimal window id in the output; a failed query gives an empty list.
QStringList VirtualDesktop::managedWindows() const {
    const std::optional<QString> list =
        query(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                        QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList windows;
    if (list) {
        QRegularExpressionMatchIterator ids =
            QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).globalMatch(*list);
        while (ids.hasNext()) {
            windows.push_back(ids.next().captured());
        }
    }
    return windows;
}

// The first window in stacking order whose title matches exactly; an empty id when none does,
// which clientArea reports as no area.
QString VirtualDesktop::window(const QString& title) const {
    for (const QString& window : managedWindows()) {
        if (this->title(window) == title) {
            return window;
        }
    }
    return {};
}

std::optional<QRect> VirtualDesktop::clientArea(const QString& window) const {
    if (window.isEmpty()) {
        return std::nullopt;
    }
    const QString info =
        query(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}).value_or(QString());
    // The pattern allows a minus sign, so windows reaching past the screen's left or top edge
    // still parse.
    const auto number = [&info](const char* name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
    };
    const std::optional<int> x = number("Absolute upper-left X");
    const std::optional<int> y = number("Absolute upper-left Y");
    const std::optional<int> width = number("Width");
    const std::optional<int> height = number("Height");
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    return QRect(*x, *y, *width, *height);
}

// xprop prints _NET_WM_NAME = "Datei"; the text between the first and last quote, here Datei, is
// the title, and without two quotes the title is empty.
QString VirtualDesktop::title(const QString& window) const {
    const std::optional<QString> name = query(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), window, QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
    if (!name) {
        return {};
    }
    const qsizetype first = name->indexOf(QLatin1Char('"'));
    const qsizetype last = name->lastIndexOf(QLatin1Char('"'));
    return first >= 0 && last > first ? name->mid(first + 1, last - first - 1) : QString();
}

}  // namespace e2e
