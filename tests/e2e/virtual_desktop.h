#pragma once
// A virtual X display of its own (Xvfb) managed by openbox, the window manager the README's
// pictures are taken under: what a teacher's desktop shows of the console's windows, and keys
// typed on it as a person types them.

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace e2e {

class VirtualDesktop {
public:
    VirtualDesktop() = default;
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // The display server or the window manager that is not installed; empty when both are.
    static QString missingServer();

    // Starts the display on a free number and the window manager on it; false, with a test
    // failure naming the step, when either does not come up.
    bool start();

    // The environment that puts a program on this display, with the xcb platform.
    QProcessEnvironment programEnvironment() const;

    // Like testsupport::waitFor, but looks at `done` only ten times a second, since each look
    // at the desktop runs programs of its own.
    bool waitUntil(const QString& what, const std::function<bool()>& done,
                   int timeoutMs = 10000) const;

    // The titles of the windows the window manager keeps, bottom first.
    QStringList stackingOrder() const;
    // The top-left corner of the client area of the managed window titled `title`.
    std::optional<QPoint> position(const QString& title) const;
    // The frame the window manager draws around the managed window titled `title`, on the
    // screen: its client area with the frame's extents.
    std::optional<QRect> frame(const QString& title) const;
    // Clicks the left mouse button at `point` on the screen, as a person does to bring a window
    // to the front.
    void click(const QPoint& point) const;
    // Presses `keys` (xdotool's names, such as "alt+a") on the window that has the focus, one
    // after another at typing speed.
    void pressKeys(const QStringList& keys) const;
    // Types `text` into the window that has the focus, at typing speed.
    void typeText(const QString& text) const;

private:
    // The output of `program` run on this display, or nothing after a failure it reports.
    std::optional<QString> query(const QString& program, const QStringList& arguments) const;
    QStringList managedWindows() const;
    // The managed window titled `title`, or an empty string.
    QString window(const QString& title) const;
    // The client area of `window` on the screen.
    std::optional<QRect> clientArea(const QString& window) const;
    QString title(const QString& window) const;

    QString display_;
    QProcess server_;
    QProcess windowManager_;
};

}  // namespace e2e
