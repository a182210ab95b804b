#pragma once
// A memo shows line breaks as LF, the wire carries them as CR LF.

#include <string>
#include <string_view>

namespace pallidor {

// Every LF becomes CR LF.
std::string memoToWire(std::string_view memo);
// Every CR LF becomes LF; a lone CR stays.
std::string wireToMemo(std::string_view wire);

}  // namespace pallidor
