#pragma once
// The "toclient" envelope in the forms in which the console writes it.

#include <string>
#include <string_view>
#include <vector>

namespace pallidor {

// Selected-rows form; also the all-rows form and, with one destination, the to-do form.
std::string ToClientLine(const std::vector<std::string>& destinations, std::string_view command);
// Auto-lock form for a computer newly listed while locking all is in force.
std::string AutoLockLine(std::string_view ip);
// Single-computer form: keys in lower case, the count first.
std::string SingleComputerLine(std::string_view ip, std::string_view command);

}  // namespace pallidor
