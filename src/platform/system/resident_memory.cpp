#include "platform/system/resident_memory.h"

#include <QtGlobal>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pallidor {

void makeResident(std::span<char> room) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(room.data()) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(room.data()) + room.size()) / page * page;
    if (begin < end) {
        // Older kernels refuse the advice; the pages then come one fault at a time.
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#else
    static_cast<void>(room);
#endif
}

}  // namespace pallidor
