// Received bytes through framing, splitting and lookup; every field back through the writer.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "protocol/errors.h"
#include "protocol/line_builder.h"
#include "protocol/query_line.h"
#include "protocol/receive_buffer.h"

namespace {

// Ends the run with abort, so any broken promise below shows up to the fuzzer as a crash.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Drops the last two characters, the CR LF that closes a built line, so that the rest can be split
// like a line taken from the receive buffer.
std::string withoutCrLf(std::string line) {
    line.resize(line.size() - 2);
    return line;
}

bool sendable(const std::string& field) {
    return field.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// A field is written so that it reads back as exactly that field, or it is refused.
void checkRoundTrip(const std::string& field) {
    try {
        // Building the line comes first: when the field contains CR, LF or NUL, add() throws and
        // the catch below runs.
        const std::string line = withoutCrLf(pallidor::LineBuilder("x").add(field).line());
        check(sendable(field));
        // Splitting the written line must give back exactly "action", "x" and the field,
        // untouched.
        check(pallidor::SplitQueryLine(line) == pallidor::ParamList{"action", "x", field});
    } catch (const pallidor::UnsendableField&) {
        check(!sendable(field));
    }
}

// The indexed lookup must agree with the plain linear search for every field used as a key, both
// as written and lowercased, and for "action" as well.
void checkLine(const std::string& line) {
    const pallidor::ParamList params = pallidor::SplitQueryLine(line);
    const pallidor::ParamIndex index(params);
    for (const std::string_view view : params) {
        const std::string field(view);
        check(index.value(field) == pallidor::GetParamValue(params, field));
        const std::string folded = pallidor::asciiLower(field);
        check(index.value(folded) == pallidor::GetParamValue(params, folded));
        checkRoundTrip(field);
    }
    check(index.value("action") == pallidor::GetParamValue(params, "action"));
    // The whole line is also tried as one field, which mixes separators into the round trip.
    checkRoundTrip(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    pallidor::ReceiveBuffer buffer;
    std::string received;
    std::string framed;
    while (input.remaining_bytes() > 0) {
        const std::string chunk =
            input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 64));
        received += chunk;
        buffer.append(chunk);
        while (auto line = buffer.takeLine()) {
            check(line->find("\r\n") == std::string::npos);
            // Each taken line has lost exactly one CR LF; putting it back must rebuild the bytes
            // as they were received.
            framed += *line + "\r\n";
            checkLine(*line);
        }
        // Every byte is either handed on in a line or still waiting, in order.
        check(framed + std::string(buffer.pending()) == received);
        // Once all lines are taken, no complete terminator may be left waiting.
        check(buffer.pending().find("\r\n") == std::string_view::npos);
    }
    return 0;
}
