/*
 * A 5 ms timer polls the active modal widget, and the front step of a queue runs once that widget
 * matches, is active and is not the previous step's widget. Each action is queued on the timer, so
 * it runs from the event loop and may itself open further modals. On a deadline, the waits report
 * the open modals and close them innermost first.
 */
#include "modal_script.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>

namespace testsupport {

ModalMatch ModalMatch::messageBox() {
    return of<QMessageBox>();
}

ModalMatch ModalMatch::inputBox(QString caption) {
    return of<QInputDialog>({}, std::move(caption));
}

// An empty field sets no condition, so a default ModalMatch matches any widget that is not null.
// The type test goes through the meta-object, so subclasses match too.
bool ModalMatch::matches(const QWidget* widget) const {
    return widget != nullptr && (type == nullptr || widget->metaObject()->inherits(type)) &&
           (objectName.isEmpty() || widget->objectName() == objectName) &&
           (caption.isEmpty() || widget->windowTitle() == caption);
}

QString ModalMatch::describe() const {
    QStringList parts;
    if (type != nullptr) {
        parts << QString::fromLatin1(type->className());
    }
    if (!objectName.isEmpty()) {
        parts << QStringLiteral("named ") + objectName;
    }
    if (!caption.isEmpty()) {
        parts << QStringLiteral("captioned \"") + caption + QLatin1Char('"');
    }
    // For example, of<QMessageBox>({}, "Save") describes itself as QMessageBox captioned "Save".
    return parts.isEmpty() ? QStringLiteral("any modal widget") : parts.join(QLatin1Char(' '));
}

namespace {

std::vector<QWidget*> openModals() {
    std::vector<QWidget*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) {
            open.push_back(widget);
        }
    }
    // The active one last: it is the innermost.
    QWidget* active = QApplication::activeModalWidget();
    // The active modal moves to the end while the others keep their order. With no active modal
    // the predicate holds for all of them and the order is unchanged.
    std::stable_partition(open.begin(), open.end(), [active](QWidget* w) { return w != active; });
    return open;
}

}  // namespace

QString openModalWidgets() {
    QStringList names;
    for (QWidget* widget : openModals()) {
        names << QStringLiteral("%1 \"%2\"%3%4")
                     .arg(QString::fromLatin1(widget->metaObject()->className()),
                          widget->windowTitle(),
                          widget->objectName().isEmpty()
                              ? QString()
                              : QStringLiteral(" named ") + widget->objectName(),
                          widget->isActiveWindow() ? QStringLiteral(" (active)") : QString());
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

void rejectOpenModals() {
    std::vector<QWidget*> open = openModals();
    // Walks from the end so the innermost is cancelled first. The calls are queued, so the widgets
    // close only when the event loop runs again.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (auto* dialog = qobject_cast<QDialog*>(*it)) {
            // A dialog is rejected, so code waiting in its exec sees a cancel; any other widget is
            // closed.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(*it, &QWidget::close, Qt::QueuedConnection);
        }
    }
}

bool waitFor(const QString& what, const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            ADD_FAILURE() << "waited " << timeoutMs << " ms for " << what.toStdString()
                          << "; open modal widgets: " << openModalWidgets().toStdString();
            return false;
        }
        // Events are processed in passes of about 10 ms, so done and the deadline are checked at
        // roughly that rate.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

ModalScript::ModalScript(int timeoutMs) : timeoutMs_(timeoutMs) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
    clock_.start();
    // Polling and the deadline clock start at construction, so the first step's time-out counts
    // from here rather than from the moment it was added.
    timer_.start(5);
}

ModalScript::~ModalScript() {
    // A script dropped with steps still waiting reports the front one and closes the open modals,
    // so a missing waitDone still fails the test.
    if (!steps_.empty()) {
        expire();
    }
}

ModalScript& ModalScript::then(ModalMatch expected, Action action) {
    steps_.push_back({std::move(expected), std::move(action)});
    return *this;
}

ModalScript& ModalScript::acceptMessage(QString* seen) {
    return then(ModalMatch::messageBox(), [seen](QWidget* modal) {
        // The cast holds because poll runs the action only on a widget that matched QMessageBox.
        auto* box = static_cast<QMessageBox*>(modal);
        if (seen != nullptr) {
            *seen = box->text();
        }
        QMetaObject::invokeMethod(box, &QMessageBox::accept, Qt::QueuedConnection);
    });
}

ModalScript& ModalScript::answerInput(const QString& text, QString caption) {
    return then(ModalMatch::inputBox(std::move(caption)), [text](QWidget* modal) {
        auto* box = static_cast<QInputDialog*>(modal);
        box->setTextValue(text);
        QMetaObject::invokeMethod(box, &QInputDialog::accept, Qt::QueuedConnection);
    });
}

bool ModalScript::waitDone() {
    const bool ran = waitFor(
        QStringLiteral("the modal script's step on ") + (steps_.empty()
                                                             ? QStringLiteral("the last widget")
                                                             : steps_.front().expected.describe()),
        [this] { return done(); }, timeoutMs_);
    // The remaining steps are dropped before the modals close. That stops poll from acting on
    // whatever opens next, and keeps the destructor from reporting a second failure.
    if (!ran) {
        steps_.clear();
        rejectOpenModals();
    }
    return ran;
}

bool HideWatch::eventFilter(QObject* watched, QEvent* event) {
    // The filter returns false, so the Hide still reaches the widget. QPointer also clears the
    // field if the widget is deleted.
    if (event->type() == QEvent::Hide && watched == widget) {
        widget = nullptr;
    }
    return false;
}

void HideWatch::watch(QWidget* modal) {
    // Only one widget carries the filter at a time; the earlier widget loses it before the new one
    // gets it.
    if (widget) {
        widget->removeEventFilter(this);
    }
    widget = modal;
    modal->installEventFilter(this);
}

void ModalScript::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (steps_.empty()) {
        return;
    }
    // The widget of the previous step counts again once it was hidden, or once another modal
    // was acted on over it (a dialog beneath a message box).
    if (modal == nullptr || !modal->isVisible() || modal == last_.widget ||
        !steps_.front().expected.matches(modal)) {
        // The deadline is checked only while a step is waiting, never while its action is queued
        // or running.
        if (clock_.elapsed() > timeoutMs_) {
            expire();
        }
        return;
    }
    // Keys go to the active window: as a person clicks on the window first.
    if (!modal->isActiveWindow()) {
        // Activation is only requested here, and the step is retried on a later tick once it has
        // taken effect.
        modal->activateWindow();
        return;
    }
    last_.watch(modal);
    // The clock restarts when a step is taken and again when its action ends, so a long action
    // does not use up the next step's time.
    clock_.restart();
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // running_ keeps done() false until the queued action has run, even though the step queue may
    // already be empty.
    ++running_;
    // Queued: a step that opens a further modal spins its loop, where this poll must run. The
    // timer is the context: a step still queued when the script is gone does not run.
    QMetaObject::invokeMethod(
        &timer_,
        [this, target = QPointer<QWidget>(modal), action = std::move(step.action)] {
            // If the widget was deleted before the queued call ran, the action is skipped, but the
            // counter still drops.
            if (target) {
                action(target);
            }
            --running_;
            clock_.restart();
        },
        Qt::QueuedConnection);
}

void ModalScript::expire() {
    // Both callers reach this only with steps left, which matters because the message reads the
    // front step.
    ADD_FAILURE() << "waited " << timeoutMs_ << " ms for "
                  << steps_.front().expected.describe().toStdString()
                  << " to open; open modal widgets: " << openModalWidgets().toStdString();
    steps_.clear();
    rejectOpenModals();
}

}  // namespace testsupport
