#pragma once
// The updater is started only when it carries a valid Ed25519 signature by the publisher's key.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pallidor {

inline constexpr std::size_t kUpdateKeyBytes = 32;
inline constexpr std::size_t kUpdateSignatureBytes = 64;

using UpdateKey = std::array<unsigned char, kUpdateKeyBytes>;

// A key file holds the public key as one line of 64 hex digits; blanks and line ends around
// it are allowed. Anything else gives no key.
std::optional<UpdateKey> parseUpdateKey(std::string_view text);

// True only when `signature` is a detached Ed25519 signature (64 raw bytes) of exactly `data`
// by `key`. Never throws.
bool verifyUpdate(std::string_view data, std::string_view signature, const UpdateKey& key);

}  // namespace pallidor
