#include "core/tftp/tftp_options.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace pallidor {

namespace {

std::optional<std::uint64_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

TftpNegotiation negotiateTftpOptions(const std::vector<TftpOption>& requested) {
    TftpNegotiation result;
    std::vector<std::string> seen;
    for (const auto& option : requested) {
        const std::string name = tftpLowerCase(option.name);
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            continue;
        }
        seen.push_back(name);
        const auto value = decimal(option.value);
        if (!value) {
            continue;
        }
        if (name == "blksize" && *value >= kTftpMinBlockSize) {
            result.blockSize =
                static_cast<std::size_t>(std::min<std::uint64_t>(*value, kTftpMaxBlockSize));
            result.accepted.push_back({name, std::to_string(result.blockSize)});
        } else if (name == "timeout" && *value >= 1 && *value <= 255) {
            result.timeoutSeconds = static_cast<int>(*value);
            result.accepted.push_back({name, std::to_string(*value)});
        } else if (name == "tsize") {
            result.announcedSize = *value;
            result.accepted.push_back({name, std::to_string(*value)});
        }
    }
    return result;
}

}  // namespace pallidor
