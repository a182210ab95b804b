#pragma once
// Acting on modal widgets in window tests. A step names the widget it expects (class, object
// name, caption) and runs only on that widget once it is the innermost modal and active, never
// on whatever happens to be modal first: a poll that runs before a queued click would
// otherwise take the dialog already open for the next one. Every wait ends: past its deadline
// a script fails the test, naming the step it waited for and the modal widgets that were open,
// and closes them so the test goes on.

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace testsupport {

// What a step expects of its modal widget; every field given must match.
struct ModalMatch {
    const QMetaObject* type = nullptr;  // the widget is of this class or derives from it
    QString objectName;
    QString caption;  // the window title

    template <class Widget>
    static ModalMatch of(QString objectName = {}, QString caption = {}) {
        return {&Widget::staticMetaObject, std::move(objectName), std::move(caption)};
    }
    static ModalMatch messageBox();
    static ModalMatch inputBox(QString caption = {});

    bool matches(const QWidget* widget) const;
    QString describe() const;
};

// Forgets its widget once that is hidden.
class HideWatch : public QObject {
public:
    void watch(QWidget* modal);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QPointer<QWidget> widget;
};

class ModalScript {
public:
    using Action = std::function<void(QWidget* modal)>;

    explicit ModalScript(int timeoutMs = 10000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Adds a step; steps run in the order added, each on the innermost modal widget, once it
    // matches and is not the previous step's widget still in the same showing. A step runs
    // from the event loop, outside the script's poll, so it may open further modals that
    // later steps answer.
    ModalScript& then(ModalMatch expected, Action action);
    // A step on the next modal of class Widget, handed to `step` as a Widget&.
    template <class Widget, class Step>
    ModalScript& then(Step step) {
        return then(ModalMatch::of<Widget>(),
                    [step](QWidget* modal) { step(*static_cast<Widget*>(modal)); });
    }
    // Closes the expected message box with OK, handing its text to `seen`.
    ModalScript& acceptMessage(QString* seen = nullptr);
    // Answers the expected input box with `text` and OK.
    ModalScript& answerInput(const QString& text, QString caption = {});

    // Every step ran to its end.
    bool done() const { return steps_.empty() && running_ == 0; }
    // Spins the event loop until every step ran; fails the test otherwise.
    bool waitDone();

private:
    struct Step {
        ModalMatch expected;
        Action action;
    };
    void poll();
    void expire();

    std::deque<Step> steps_;
    HideWatch last_;  // the widget of the previous step
    QTimer timer_;
    QElapsedTimer clock_;  // since the last step ran
    int timeoutMs_;
    int running_ = 0;  // steps queued or still running
};

// The modal widgets open now, innermost last, for failure messages.
QString openModalWidgets();
// Closes every open modal widget as cancelled, innermost first.
void rejectOpenModals();

// Spins the event loop until `done` holds. On expiry adds a test failure that names `what` and
// the open modal widgets, and returns false. Every wait in a window test goes through it.
bool waitFor(const QString& what, const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace testsupport
