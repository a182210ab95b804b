/*
 * Checks the update's signature test, its key parsing and UpdateDownload's whole run, with no
 * network and no real process start. Keys come from libsodium. FakeHttp serves fixed bodies by
 * path and records every request it is asked for, and FakeStarter records what would have been
 * started. Each test gets a fresh temporary program folder holding the public key. reset()
 * rebuilds the fakes and then, last, a new UpdateDownload over them and the current program_, so a
 * test can change the location or spoil a body and still run a clean offer.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/update/update_download.h"
#include "core/update/update_verify.h"

namespace pallidor {
namespace {

// A signing pair from libsodium. Only publicKey, as an UpdateKey, is shown to the code under test;
// the secret half signs the test data.
struct KeyPair {
    UpdateKey publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
};

// sodium_init returns 0 on first initialisation and 1 when it already ran, so only a negative
// result fails. Each call yields a new random pair.
KeyPair makeKeys() {
    EXPECT_GE(sodium_init(), 0);
    KeyPair keys;
    crypto_sign_keypair(keys.publicKey.data(), keys.secretKey.data());
    return keys;
}

// A detached signature is always crypto_sign_BYTES long, so the length out-parameter is passed as
// nullptr.
std::string sign(const KeyPair& keys, const std::string& data) {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         keys.secretKey.data());
    return signature;
}

// sodium_bin2hex writes a terminating NUL and needs room for it, hence 2n+1 bytes and the
// pop_back; for example, a 32-byte key yields 64 lowercase digits.
std::string hexOf(const UpdateKey& key) {
    std::string hex(2 * key.size() + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

// A missing or unreadable file yields an empty string, because the stream fails and both iterators
// compare equal.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// on return.
void writeAll(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

const std::string kUpdater = "#!/bin/sh\necho updater\n";

TEST(UpdateVerify, AcceptsOnlyTheSignedBytesUnderTheRightKey) {
    const KeyPair keys = makeKeys();
    const KeyPair other = makeKeys();
    const std::string signature = sign(keys, kUpdater);
    std::string tampered = kUpdater;
    // Flipping the low bit of one byte is the smallest change there is to the signed data; the
    // next line does the same to one bit of the signature.
    tampered[3] ^= 0x01;
    std::string badSignature = signature;
    badSignature[10] ^= 0x40;

    struct Case {
        const char* name;
        std::string data;
        std::string signature;
        UpdateKey key;
        bool valid;
    };
    // The two length cases sit either side of the 64 bytes of a real signature, so a check that
    // read only a prefix, or that ignored trailing bytes, would accept one of them.
    const std::vector<Case> cases = {
        {"good", kUpdater, signature, keys.publicKey, true},
        {"tampered byte", tampered, signature, keys.publicKey, false},
        {"changed signature", kUpdater, badSignature, keys.publicKey, false},
        {"wrong key", kUpdater, signature, other.publicKey, false},
        {"no signature", kUpdater, "", keys.publicKey, false},
        {"empty file", "", signature, keys.publicKey, false},
        {"truncated file", kUpdater.substr(0, kUpdater.size() - 1), signature, keys.publicKey,
         false},
        {"truncated signature", kUpdater, signature.substr(0, 63), keys.publicKey, false},
        {"signature with a byte more", kUpdater, signature + 'x', keys.publicKey, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verifyUpdate(c.data, c.signature, c.key), c.valid) << c.name;
    }
}

// Leading and trailing whitespace, including CR LF, and uppercase digits are accepted. The bad
// inputs cover empty, two digits short, two too many, a non-hex letter, a space inside the key and
// two keys on two lines.
TEST(UpdateVerify, ParsesOnlyOneLineOfSixtyFourHexDigits) {
    const KeyPair keys = makeKeys();
    const std::string hex = hexOf(keys.publicKey);
    EXPECT_EQ(parseUpdateKey(hex), keys.publicKey);
    EXPECT_EQ(parseUpdateKey("  " + hex + "\r\n"), keys.publicKey);

    std::string upper = hex;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(parseUpdateKey(upper), keys.publicKey);

    std::string notHex = hex;
    notHex[5] = 'g';
    for (const std::string& bad : {std::string(), hex.substr(2), hex + "00", notHex,
                                   hex.substr(0, 32) + " " + hex.substr(32), hex + "\n" + hex}) {
        EXPECT_FALSE(parseUpdateKey(bad)) << bad;
    }
}

// Serves fixed bodies by path; a missing path fails like a 404, and a path in `cut` breaks
// off after the first chunk.
class FakeHttp : public HttpGet {
public:
    std::map<std::string, std::string> bodies;
    std::set<std::string> cut;
    std::vector<std::string> requested;
    std::function<void()> during;

    // A request is recorded before anything else, so even a missing path counts as asked for.
    // during runs inside the request, which lets a test start an offer while a download is
    // running.
    bool get(const std::string& host, std::uint16_t port, const std::string& path,
             const BodySink& sink) override {
        requested.push_back(host + ':' + std::to_string(port) + path);
        if (during) {
            during();
        }
        const auto found = bodies.find(path);
        if (found == bodies.end()) {
            return false;
        }
        // Two chunks, as a real transfer delivers them.
        const std::string& body = found->second;
        // The body is split at half its length, so an empty body delivers two empty chunks. A path
        // in cut returns false after the first chunk, and a sink that returns false stops the
        // transfer at once.
        return sink(std::string_view(body).substr(0, body.size() / 2)) && !cut.contains(path) &&
               sink(std::string_view(body).substr(body.size() / 2));
    }
};

// Records each start instead of running anything, so a test can see the program and arguments that
// would have run.
class FakeStarter : public ProgramStarter {
public:
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    void startDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override {
        started.emplace_back(program, arguments);
    }
};

class UpdateDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep folders of different tests and of concurrent runs
        // apart.
        folder_ =
            std::filesystem::temp_directory_path() /
            (std::string("pallidor-update-") + test->name() + '-' + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // Folders end in "/" because the code builds paths by appending a file name to them, as
        // program_.folder + "PDUpdate.exe" shows below.
        reset(folder_.string() + "/");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A fresh console in `folder` with the key installed and the server offering a good update.
    void reset(const std::string& folder, const std::string& dataFolder = {}) {
        // The key is always written to folder_, whatever folder is given, so with a non-existent
        // folder the key is still present and only the folder's absence can make the run fail.
        program_ = {folder + "PDServer", folder, dataFolder};
        writeAll(folder_ / "PDUpdate.pub", hexOf(keys_.publicKey) + "\n");
        http_ = FakeHttp();
        http_.bodies = {{"/update/PDUpdate.exe", kUpdater},
                        {"/update/PDUpdate.exe.sig", sign(keys_, kUpdater)}};
        starter_ = FakeStarter();
        quits_ = 0;
        update_.emplace(http_, starter_, program_, [this] { ++quits_; });
    }

    // Every offer names the same update host; the requests show it is asked on port 9105.
    bool offer(std::string_view newVersion) { return update_->run(newVersion, "proxy.schule"); }
    std::filesystem::path updaterPath() const { return folder_ / "PDUpdate.exe"; }
    // The names in the program's folder, sorted.
    std::set<std::string> folderNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    KeyPair keys_ = makeKeys();
    std::filesystem::path folder_;
    ProgramLocation program_;
    FakeHttp http_;
    FakeStarter starter_;
    int quits_ = 0;
    std::optional<UpdateDownload> update_;
};

// An updater already present is overwritten. The updater is fetched before its signature, started
// once with "server" and the program path, and made executable for its owner. The folder
// afterwards holds only the updater and the key, so no temporary file remains.
TEST_F(UpdateDownloadTest, StartsTheVerifiedUpdaterWithServerAndOwnPathThenEnds) {
    writeAll(updaterPath(), "the updater before");
    EXPECT_TRUE(offer("available"));

    const std::string target = program_.folder + "PDUpdate.exe";
    EXPECT_EQ(http_.requested,
              (std::vector<std::string>{"proxy.schule:9105/update/PDUpdate.exe",
                                        "proxy.schule:9105/update/PDUpdate.exe.sig"}));
    EXPECT_EQ(readAll(target), kUpdater);
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0].first, target);
    EXPECT_EQ(starter_.started[0].second, (std::vector<std::string>{"server", program_.path}));
    EXPECT_EQ(quits_, 1);
    EXPECT_NE(std::filesystem::status(target).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    EXPECT_EQ(folderNames(), (std::set<std::string>{"PDUpdate.exe", "PDUpdate.pub"}));
}

// The word is compared exactly: a different case, trailing space, empty or other word is no offer
// and triggers no request at all.
TEST_F(UpdateDownloadTest, OnlyTheExactWordAvailableIsAnOffer) {
    for (const char* word : {"Available", "AVAILABLE", "", "available ", "no"}) {
        EXPECT_FALSE(offer(word)) << word;
    }
    EXPECT_TRUE(http_.requested.empty());
    EXPECT_EQ(quits_, 0);
}

// Each case starts from a fresh reset and must fail without starting or quitting. The last good
// offer shows that no failure keeps a later offer from downloading again. The oversized signature
// is 64 valid bytes plus 100 more.
TEST_F(UpdateDownloadTest, FailuresPassSilentlyAndALaterOfferDownloadsAgain) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"no updater", [this] { http_.bodies.erase("/update/PDUpdate.exe"); }},
        {"no signature", [this] { http_.bodies.erase("/update/PDUpdate.exe.sig"); }},
        {"oversized signature",
         [this] { http_.bodies["/update/PDUpdate.exe.sig"] += std::string(100, 'x'); }},
        {"changed byte", [this] { http_.bodies["/update/PDUpdate.exe"][0] = '?'; }},
        {"no key", [this] { std::filesystem::remove(folder_ / "PDUpdate.pub"); }},
        {"garbled key", [this] { writeAll(folder_ / "PDUpdate.pub", "not a key"); }},
        {"wrong key", [this] { writeAll(folder_ / "PDUpdate.pub", hexOf(makeKeys().publicKey)); }},
    };
    for (const Case& c : cases) {
        reset(program_.folder);
        c.spoil();
        EXPECT_FALSE(offer("available")) << c.name;
        EXPECT_TRUE(starter_.started.empty()) << c.name;
        EXPECT_EQ(quits_, 0) << c.name;
    }
    reset(program_.folder);
    EXPECT_TRUE(offer("available"));
    EXPECT_EQ(starter_.started.size(), 1u);
}

// Only a verified download ever lies under the updater's name: after a failure the folder
// holds what it held before, byte for byte, and nothing of the download.
TEST_F(UpdateDownloadTest, AFailedUpdateLeavesTheFolderAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"bad signature", [this] { http_.bodies["/update/PDUpdate.exe"][0] = '?'; }},
        {"not found", [this] { http_.bodies.erase("/update/PDUpdate.exe"); }},
        {"body cut short", [this] { http_.cut.insert("/update/PDUpdate.exe"); }},
        {"signature cut short", [this] { http_.cut.insert("/update/PDUpdate.exe.sig"); }},
    };
    // Each failure runs once with no updater in the folder and once over one, whose bytes must
    // survive untouched.
    for (const std::optional<std::string>& before :
         {std::optional<std::string>(), std::optional<std::string>("the updater before")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (before ? ", over an updater" : ""));
            reset(program_.folder);
            std::filesystem::remove(updaterPath());
            if (before) {
                writeAll(updaterPath(), *before);
            }
            c.spoil();
            EXPECT_FALSE(offer("available"));
            EXPECT_TRUE(starter_.started.empty());
            // Only the key, plus the earlier updater when there was one, may remain; any partial
            // download would show up as an extra name.
            const std::set<std::string> held =
                before ? std::set<std::string>{"PDUpdate.exe", "PDUpdate.pub"}
                       : std::set<std::string>{"PDUpdate.pub"};
            EXPECT_EQ(folderNames(), held);
            if (before) {
                EXPECT_EQ(readAll(updaterPath()), *before);
            }
        }
    }
}

// A link under the updater's name is replaced, never written through.
TEST_F(UpdateDownloadTest, ALinkUnderTheUpdatersNameIsReplacedNotWrittenThrough) {
    const std::filesystem::path elsewhere = folder_ / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    writeAll(elsewhere / "program", "another program");
    // The updater's name is a symlink to a file outside it. A failed run must leave both the link
    // and its target as they were.
    std::filesystem::create_symlink(elsewhere / "program", updaterPath());

    http_.bodies["/update/PDUpdate.exe"][0] = '?';
    EXPECT_FALSE(offer("available"));
    EXPECT_EQ(readAll(elsewhere / "program"), "another program");
    EXPECT_TRUE(std::filesystem::is_symlink(updaterPath()));

    // A successful run replaces the link itself with a regular file holding the update, and the
    // file the link pointed at keeps its bytes.
    reset(program_.folder);
    EXPECT_TRUE(offer("available"));
    EXPECT_EQ(readAll(elsewhere / "program"), "another program");
    EXPECT_FALSE(std::filesystem::is_symlink(updaterPath()));
    EXPECT_EQ(readAll(updaterPath()), kUpdater);
}

// The key beside the program wins whenever it exists, even when it is wrong; the key in the data
// folder is read only when there is none beside the program.
TEST_F(UpdateDownloadTest, TheKeyBesideTheProgramComesBeforeTheInstalledOne) {
    const std::filesystem::path data = folder_ / "share";
    std::filesystem::create_directories(data);
    const std::string right = hexOf(keys_.publicKey) + "\n";
    const std::string wrong = hexOf(makeKeys().publicKey) + "\n";
    const auto place = [](const std::filesystem::path& path,
                          const std::optional<std::string>& key) {
        std::filesystem::remove(path);
        if (key) {
            writeAll(path, *key);
        }
    };
    struct Case {
        const char* name;
        std::optional<std::string> beside;
        std::optional<std::string> installed;
        bool started;
    };
    const std::vector<Case> cases = {
        {"installed only", std::nullopt, right, true},
        {"beside only", right, std::nullopt, true},
        {"beside before a wrong installed one", right, wrong, true},
        {"a wrong one beside is not passed over", wrong, right, false},
        {"neither", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        reset(program_.folder, data.string() + "/");
        place(folder_ / "PDUpdate.pub", c.beside);
        place(data / "PDUpdate.pub", c.installed);
        EXPECT_EQ(offer("available"), c.started) << c.name;
        EXPECT_EQ(starter_.started.size(), c.started ? 1u : 0u) << c.name;
    }
}

// reset() gives a folder that does not exist, and the run fails before asking for anything.
TEST_F(UpdateDownloadTest, AnUnwritableFolderFailsBeforeAnyRequest) {
    reset(program_.folder + "missing/");
    EXPECT_FALSE(offer("available"));
    EXPECT_TRUE(http_.requested.empty());
    EXPECT_TRUE(starter_.started.empty());
}

// during fires on every request, but nested guards it so only the first request starts a second
// offer. That offer returns false and adds no request: two requests in all, and one start.
TEST_F(UpdateDownloadTest, AnOfferDuringARunningDownloadIsIgnored) {
    std::optional<bool> nested;
    http_.during = [&] {
        if (!nested) {
            nested = offer("available");
        }
    };
    EXPECT_TRUE(offer("available"));
    EXPECT_EQ(nested, false);
    EXPECT_EQ(http_.requested.size(), 2u);
    EXPECT_EQ(starter_.started.size(), 1u);
}

}  // namespace
}  // namespace pallidor
