#pragma once
// The two things every window does with its components: give each the name of its field, and
// connect their signals to handlers that run Guarded, so that no error reaches Qt.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QWidget>
#include <concepts>
#include <utility>

#include "platform/system/application.h"

namespace pallidor {

// Names `object` and hands it back, so that a component is named where it is made.
template <typename Object>
Object* named(Object* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Connects `signal` to `handler` for as long as `context` lives. The handler takes the
// signal's arguments, or the first few of them, or none. An error that leaves it is shown over
// the window of `context`, when that is a widget.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       Handler handler) {
    // The connection goes with `context`, so the handler runs only while it lives.
    return QObject::connect(
        sender, signal, context,
        [ handler = std::move(handler), context ]<typename... Args>(
            const Args&... args) requires std::invocable<const Handler&, const Args&...> {
            const auto* widget = qobject_cast<const QWidget*>(context);
            guarded([&] { handler(args...); }, widget != nullptr ? widget->window() : nullptr);
        });
}

}  // namespace pallidor
