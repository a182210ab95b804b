#pragma once
// Errors that leave a handler and are shown in the application's standard error box.

#include <stdexcept>
#include <string>

namespace pallidor {

// An error whose message is shown to the teacher as it stands.
class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConversionError : public ConsoleError {
public:
    using ConsoleError::ConsoleError;
};

// A field holding CR, LF or NUL: the line it was meant for is not sent.
class UnsendableField : public ConsoleError {
public:
    using ConsoleError::ConsoleError;
};

}  // namespace pallidor
