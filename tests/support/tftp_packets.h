#pragma once
// Builders for the packets a TFTP sender puts on the wire, for the tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor::test {

inline std::string word(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

inline std::string dataPacket(std::uint16_t block, std::string_view payload) {
    return word(3) + word(block) + std::string(payload);
}

inline std::string ackPacket(std::uint16_t block) {
    return word(4) + word(block);
}

inline std::string errorPacket(std::uint16_t code, std::string_view message) {
    return word(5) + word(code) + std::string(message) + '\0';
}

// A request: opcode, then zero-terminated texts (name, mode, option names and values).
inline std::string requestPacket(std::uint16_t opcode, const std::vector<std::string>& texts) {
    std::string out = word(opcode);
    for (const auto& text : texts) {
        out += text;
        out += '\0';
    }
    return out;
}

inline std::string oackPacket(const std::vector<std::string>& texts) {
    return requestPacket(6, texts);
}

}  // namespace pallidor::test
