/*
 * Finds the effective user's login name, from the password database on Unix and from USERNAME
 * elsewhere. The name is returned as wire bytes with blanks cut from both ends.
 */
#include "platform/system/user_name.h"

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#include "platform/system/text_codec.h"

namespace pallidor {
namespace {

std::string trimmed(const std::string& text) {
    // The unsigned comparison keeps bytes 0x80 and up, so non-ASCII letters at either end survive.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::string currentUserName() {
#ifdef Q_OS_UNIX
    // An unknown uid or a missing name gives an empty string.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        return trimmed(toWire(QString::fromLocal8Bit(entry->pw_name)));
    }
    return {};
#else
    return trimmed(toWire(qEnvironmentVariable("USERNAME")));
#endif
}

}  // namespace pallidor
