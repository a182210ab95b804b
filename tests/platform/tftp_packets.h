#pragma once
// Builders for the packets a TFTP sender puts on the wire, for the tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pallidor::test {

inline std::string Word(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

inline std::string Data(std::uint16_t block, std::string_view payload) {
    return Word(3) + Word(block) + std::string(payload);
}

inline std::string Ack(std::uint16_t block) {
    return Word(4) + Word(block);
}

inline std::string Error(std::uint16_t code, std::string_view message) {
    return Word(5) + Word(code) + std::string(message) + '\0';
}

// A request: opcode, then zero-terminated texts (name, mode, option names and values).
inline std::string Request(std::uint16_t opcode, const std::vector<std::string>& texts) {
    std::string out = Word(opcode);
    for (const auto& text : texts) {
        out += text;
        out += '\0';
    }
    return out;
}

inline std::string Oack(const std::vector<std::string>& texts) {
    return Request(6, texts);
}

}  // namespace pallidor::test
