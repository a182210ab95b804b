#pragma once
// The text of the settings file: values in its [General] section, one name=value line each.
// A value is every byte after the first '=' up to the line's end (LF, or CR LF), blanks,
// commas, quotes and backslashes included; the name before it is taken without surrounding
// blanks. Lines before the first section header count as [General]; of repeated names the
// last counts. Comments (';' or '#' first), other sections and any other lines are never
// read and stay as they stand when a value is written.

#include <optional>
#include <string>
#include <string_view>

namespace pallidor {

// The value of name, or none when [General] holds no line for it.
std::optional<std::string> iniValue(std::string_view text, std::string_view name);

// The text with name set to value: its line replaced in place, or a new line in [General],
// among its names in byte order as the registry lists them (a [General] header is put first
// when the text has none). None when the pair cannot stand on one line: a CR or LF in
// either, or a name that would not read back.
std::optional<std::string> withIniValue(std::string_view text, std::string_view name,
                                        std::string_view value);

}  // namespace pallidor
