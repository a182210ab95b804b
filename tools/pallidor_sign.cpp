// pallidor-sign keygen <secretfile> <pubfile>
// pallidor-sign sign <secretfile> <file> <sigfile>
//
// Key files hold one line of hex digits (the public key is what the console installs as
// PDUpdate.pub); the signature file holds the 64 raw bytes of a detached Ed25519 signature.

#include <sodium.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/update/update_verify.h"

namespace {

using SecretKey = std::array<unsigned char, crypto_sign_SECRETKEYBYTES>;

// Encodes bytes as hex and ends the text with a newline. sodium_bin2hex needs room for a
// terminating NUL, so the buffer holds 2 * size + 1 characters and that NUL is popped before the
// newline goes on. For example, a 32-byte public key becomes 64 digits plus '\n'.
std::string hex(const unsigned char* bytes, std::size_t size) {
    std::string hex(2 * size + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex + '\n';
}

// Creates or truncates the file and writes the content as raw bytes. Success is judged after
// close(), so a failure while flushing also gives false. Empty content just leaves an empty file.
bool writeFile(const std::string& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    return !file.fail();
}

// Returns the whole file as bytes, or nullopt only when it cannot be opened; an empty file gives
// an empty string, not nullopt.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Passing `end` makes hex2bin stop at the first non-hex character, such as the newline written by
// hex(), instead of failing on it. The key counts only if exactly the key size was decoded.
std::optional<SecretKey> readSecretKey(const std::string& path) {
    const auto text = readFile(path);
    SecretKey key{};
    std::size_t length = 0;
    const char* end = nullptr;
    if (!text ||
        sodium_hex2bin(key.data(), key.size(), text->data(), text->size(), nullptr, &length,
                       &end) != 0 ||
        length != key.size()) {
        return std::nullopt;
    }
    return key;
}

// The secret file is written before the public one, and `&&` skips the public file when the secret
// write fails.
int keyGen(const std::string& secretPath, const std::string& publicPath) {
    pallidor::UpdateKey publicKey{};
    SecretKey secretKey{};
    crypto_sign_keypair(publicKey.data(), secretKey.data());
    // The secret file is made private before the key goes into it.
    if (!writeFile(secretPath, {})) {
        std::fprintf(stderr, "cannot write %s\n", secretPath.c_str());
        return 1;
    }
    std::filesystem::permissions(
        secretPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const bool written = writeFile(secretPath, hex(secretKey.data(), secretKey.size())) &&
                         writeFile(publicPath, hex(publicKey.data(), publicKey.size()));
    // The secret key is wiped from the stack whether or not the writes succeeded.
    sodium_memzero(secretKey.data(), secretKey.size());
    if (!written) {
        std::fprintf(stderr, "cannot write the key files\n");
        return 1;
    }
    return 0;
}

// The whole file is read into memory and signed as one message.
int sign(const std::string& secretPath, const std::string& filePath, const std::string& sigPath) {
    auto secretKey = readSecretKey(secretPath);
    if (!secretKey) {
        std::fprintf(stderr, "no secret key in %s\n", secretPath.c_str());
        return 1;
    }
    const auto content = readFile(filePath);
    if (!content) {
        std::fprintf(stderr, "cannot read %s\n", filePath.c_str());
        return 1;
    }
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    // No length is asked for because a detached signature always has crypto_sign_BYTES bytes.
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(content->data()), content->size(),
                         secretKey->data());
    sodium_memzero(secretKey->data(), secretKey->size());
    // The signature is stored as raw bytes, unlike the hex lines of the key files.
    if (!writeFile(sigPath, std::string_view(reinterpret_cast<const char*>(signature.data()),
                                             signature.size()))) {
        std::fprintf(stderr, "cannot write %s\n", sigPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // sodium_init() must succeed before any other libsodium call.
    if (sodium_init() < 0) {
        std::fprintf(stderr, "libsodium cannot start\n");
        return 1;
    }
    // Without an argument the command is empty, matches neither branch and leads to the usage text
    // with exit code 2; runtime failures return 1 instead.
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "keygen" && argc == 4) {
        return keyGen(argv[2], argv[3]);
    }
    if (command == "sign" && argc == 5) {
        return sign(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr,
                 "usage: pallidor-sign keygen <secretfile> <pubfile>\n"
                 "       pallidor-sign sign <secretfile> <file> <sigfile>\n");
    return 2;
}
