/*
 * Turns a hex key file into a 32-byte Ed25519 public key and checks a detached signature over the
 * update's bytes with libsodium; any failure gives no key or false.
 */
#include "core/update/update_verify.h"

#include <sodium.h>

namespace pallidor {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  ab \n", first is 2 and the last non-blank is 3, giving "ab"; all-blank text gives an
    // empty view.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<UpdateKey> parseUpdateKey(std::string_view text) {
    const std::string_view hex = trimmed(text);
    UpdateKey key{};
    std::size_t length = 0;
    // Anything but exactly 64 digits is rejected before decoding, and the decoded length must then
    // fill the whole key.
    if (hex.size() != 2 * kUpdateKeyBytes ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, nullptr) !=
            0 ||
        length != key.size()) {
        return std::nullopt;
    }
    return key;
}

bool verifyUpdate(std::string_view data, std::string_view signature, const UpdateKey& key) {
    if (sodium_init() < 0 || signature.size() != kUpdateSignatureBytes) {
        return false;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(data.data()),
                                       data.size(), key.data()) == 0;
}

}  // namespace pallidor
