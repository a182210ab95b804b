#pragma once
// The FreeOnClose run of a dialog: shown modally, read after it has closed, then disposed of
// by its opener, exactly once.

#include <QPointer>
#include <optional>

namespace pallidor {

// Runs `dialog` modally, takes `read(dialog)` once it has closed and disposes of it. Nothing
// when the dialog was destroyed during its run.
template <typename Dialog, typename Read>
auto ExecAndRead(Dialog* dialog, Read read) -> std::optional<decltype(read(*dialog))> {
    const QPointer<Dialog> guard(dialog);
    guard->exec();
    if (guard.isNull()) {
        return std::nullopt;
    }
    auto value = read(*guard);
    guard->setFreeOnClose(true);
    guard->close();
    return value;
}

}  // namespace pallidor
