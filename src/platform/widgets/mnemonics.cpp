#include "platform/widgets/mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>
#include <vector>

namespace pallidor {
namespace {

// One owner of a mnemonic: a button, a label with a buddy, a group box, or one tab of a bar.
struct Owner {
    QWidget* widget;
    int tab = -1;
};

bool usable(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled();
}

// A control inside a stacked page belongs to the page shown: hidden pages' controls are not
// visible and never get here.
bool onShownPage(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow();
         up = up->parentWidget()) {
        if (qobject_cast<const QStackedWidget*>(up) != nullptr) {
            return true;
        }
    }
    return false;
}

void addOwners(QWidget* widget, const QKeySequence& key, std::vector<Owner>& owners) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->shortcut() == key) {
            owners.push_back({widget});
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->buddy() != nullptr && QKeySequence::mnemonic(label->text()) == key) {
            owners.push_back({widget});
        }
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        if (!box->isCheckable() && QKeySequence::mnemonic(box->title()) == key) {
            owners.push_back({widget});
        }
    } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        for (int tab = 0; tab < bar->count(); ++tab) {
            if (bar->isTabVisible(tab) && bar->isTabEnabled(tab) &&
                QKeySequence::mnemonic(bar->tabText(tab)) == key) {
                owners.push_back({widget, tab});
            }
        }
    }
}

// The owners of `key` in `window`: the page shown first, each group in tab order.
std::vector<Owner> ownersOf(QWidget* window, const QKeySequence& key) {
    std::vector<Owner> owners;
    for (QWidget* widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        if (widget->window() == window && usable(widget)) {
            addOwners(widget, key, owners);
        }
    }
    std::stable_partition(owners.begin(), owners.end(),
                          [](const Owner& owner) { return onShownPage(owner.widget); });
    return owners;
}

bool holdsFocus(const Owner& owner, const QWidget* focus) {
    if (focus == nullptr) {
        return false;
    }
    if (owner.tab >= 0) {
        return focus == owner.widget &&
               static_cast<const QTabBar*>(owner.widget)->currentIndex() == owner.tab;
    }
    if (const auto* label = qobject_cast<const QLabel*>(owner.widget)) {
        return label->buddy() == focus || label->buddy()->isAncestorOf(focus);
    }
    return owner.widget == focus || owner.widget->isAncestorOf(focus);
}

void focus(QWidget* widget) {
    if (widget->focusPolicy() != Qt::NoFocus) {
        widget->setFocus(Qt::ShortcutFocusReason);
    }
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

// The first control inside `box` that Tab would reach.
void focusFirstChild(QGroupBox* box) {
    for (QWidget* widget = box->nextInFocusChain(); widget != box;
         widget = widget->nextInFocusChain()) {
        if (box->isAncestorOf(widget) && usable(widget) &&
            (widget->focusPolicy() & Qt::TabFocus) != 0) {
            focus(widget);
            return;
        }
    }
}

// A shared letter only moves the focus; a letter of one owner acts.
void activate(const Owner& owner, bool shared) {
    if (owner.tab >= 0) {
        auto* bar = static_cast<QTabBar*>(owner.widget);
        bar->setCurrentIndex(owner.tab);
        if (shared) {
            focus(bar);  // so that the next press goes on from the tab
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(owner.widget)) {
        if (shared || (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus) != 0)) {
            focus(button);
        }
        if (!shared) {
            button->click();
        }
    } else if (auto* label = qobject_cast<QLabel*>(owner.widget)) {
        focus(label->buddy());
        if (auto* buddy = qobject_cast<QAbstractButton*>(label->buddy()); buddy && !shared) {
            buddy->click();
        }
    } else {
        focusFirstChild(static_cast<QGroupBox*>(owner.widget));
    }
}

class MnemonicDispatcher : public QObject {
public:
    using QObject::QObject;

protected:
    // Qt has matched the key to an owner of ours; which owner acts, and how, is decided here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || (qobject_cast<QAbstractButton*>(widget) == nullptr &&
                                  qobject_cast<QLabel*>(widget) == nullptr &&
                                  qobject_cast<QGroupBox*>(widget) == nullptr &&
                                  qobject_cast<QTabBar*>(widget) == nullptr)) {
            return false;
        }
        const std::vector<Owner> owners =
            ownersOf(widget->window(), static_cast<QShortcutEvent*>(event)->key());
        if (owners.empty()) {
            return false;
        }
        const QWidget* focus = QApplication::focusWidget();
        const auto held = std::find_if(owners.begin(), owners.end(), [focus](const Owner& owner) {
            return holdsFocus(owner, focus);
        });
        const std::size_t next =
            held == owners.end()
                ? 0
                : (static_cast<std::size_t>(held - owners.begin()) + 1) % owners.size();
        activate(owners[next], owners.size() > 1);
        return true;
    }
};

}  // namespace

void installImmediateMnemonics() {
    qApp->installEventFilter(new MnemonicDispatcher(qApp));
}

}  // namespace pallidor
