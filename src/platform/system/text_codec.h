#pragma once
// Wire text is 8-bit Windows-1252; widgets speak QString. This is the one place that converts.

#include <QString>
#include <string>
#include <string_view>

namespace pallidor {

QString fromWire(std::string_view bytes);
// Characters that Windows-1252 cannot hold become "?".
std::string toWire(const QString& text);

}  // namespace pallidor
