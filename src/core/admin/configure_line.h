#pragma once
// The start of every configuration request: "action,configure,caction,<caction>".

#include <string_view>

#include "protocol/line_builder.h"

namespace pallidor {

inline LineBuilder configureLine(std::string_view caction) {
    LineBuilder line("configure");
    line.add("caction", caction);
    return line;
}

}  // namespace pallidor
