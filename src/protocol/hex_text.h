#pragma once
// Free text inside a line travels as two upper-case hex digits per byte.

#include <string>
#include <string_view>

namespace pallidor {

std::string StrToHexStr(std::string_view text);
// Decodes pairs of hex digits of either case; an odd last digit is ignored; a pair that is
// not hex gives "failed hex conversion".
std::string HexStrToStr(std::string_view hex);

}  // namespace pallidor
