// The settings file keeps values exactly as text: what the console writes reads back
// unchanged, and what an administrator writes by hand is read byte for byte.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/registry_settings.h"
#include "protocol/errors.h"
#include "protocol/text_helpers.h"

namespace pallidor {
namespace {

// The three UTF-8 bytes of the byte order mark, kept as a std::string so that they are prepended
// byte for byte.
const std::string kByteOrderMark = "\xEF\xBB\xBF";  // bytes, not text

// The message of the error `action` throws, or empty.
template <typename Action>
std::string errorOf(Action&& action) {
    // Only ConsoleError is caught, so any other exception still fails the test; an action that
    // returns normally gives an empty string.
    try {
        action();
    } catch (const ConsoleError& error) {
        return error.what();
    }
    return {};
}

// A FIFO whose writer feeds every reader zeros without end, until stopped.
class EndlessFifo {
public:
    // The path is kept in the file system's encoding for the POSIX calls; a failed mkfifo is
    // reported, but the writer thread is started anyway.
    explicit EndlessFifo(const QString& path) : path_(QFile::encodeName(path).toStdString()) {
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << path_;
        writer_ = std::thread([this] { feed(); });
    }
    ~EndlessFifo() { stop(); }
    EndlessFifo(const EndlessFifo&) = delete;
    EndlessFifo& operator=(const EndlessFifo&) = delete;

    // Stopping is done once: after the join the thread is no longer joinable, so the destructor's
    // call returns at once after an explicit stop.
    void stop() {
        if (!writer_.joinable()) {
            return;
        }
        stop_ = true;
        // A reader of our own releases a writer that waits in open for the next one. It reads
        // until the writer has gone: a writer that saw stop_ unset just before may still be
        // about to write into a full pipe, which only a read releases.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0) {
            char drained[4096];
            ssize_t got = 0;
            // read returns 0 only once no writer holds the FIFO open; EAGAIN means a writer is
            // there but the pipe is empty, so the loop waits briefly and reads again; any other
            // error ends the draining.
            while ((got = ::read(reader, drained, sizeof drained)) != 0) {
                if (got < 0 && errno != EAGAIN && errno != EINTR) {
                    break;
                }
                if (got < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        }
        // The join comes only after the draining; joining first could wait forever on a writer
        // blocked in open or in write.
        writer_.join();
        if (reader >= 0) {
            ::close(reader);
        }
    }

private:
    void feed() {
        sigset_t pipe;  // a reader that leaves makes write fail, not end the test program
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // The signal mask is per thread, so SIGPIPE is blocked for this writer thread alone.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const std::string zeros(4096, '\0');
        while (!stop_) {
            // A write-only open blocks until a reader opens the FIFO; after a reader leaves, the
            // next pass opens again for the next reader.
            const int fd = ::open(path_.c_str(), O_WRONLY);
            // The writes go on until stop_ is set or a write fails, which with SIGPIPE blocked is
            // how the departure of a reader shows.
            while (fd >= 0 && !stop_ && ::write(fd, zeros.data(), zeros.size()) > 0) {
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    std::string path_;
    // Atomic because stop() sets it on the test thread while feed() reads it on the writer thread.
    std::atomic<bool> stop_ = false;
    std::thread writer_;
};

class SettingsFile : public testing::Test {
protected:
    // Each test gets a fresh temporary folder; the settings path lies in nested folders that do
    // not exist yet.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        use(dir_.filePath(QStringLiteral("etc/pallidor/v2.ini")));
    }
    // Clears the variable so that no test's file is seen by the next.
    void TearDown() override { qunsetenv("PALLIDOR_SETTINGS"); }

    void use(const QString& location) {
        path_ = location;
        qputenv("PALLIDOR_SETTINGS", QFile::encodeName(path_));
    }
    void handWrite(const std::string& text) {
        // Creates any missing folders before the file is written.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path_.toStdString();
        // Raw bytes with no conversion, so invalid UTF-8 and CR LF line ends reach the disk
        // exactly as given.
        file.write(text.data(), qint64(text.size()));
    }
    std::string onDisk() const {
        QFile file(path_);
        // "<missing>" tells a missing file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }
    // The expected message of a failed read: a prefix, the file's path and the reason, with both
    // text parts passed through wireText.
    std::string readError(const char* reason) const {
        return wireText("Fehler beim Lesen der Daten für 'Proxy': ") + path_.toStdString() +
               wireText(reason);
    }
    // The error `action` throws, run on a thread of its own: an action that does not end
    // fails the test, and `release` then ends it.
    static std::string errorOffThread(const std::function<void()>& action,
                                      const std::function<void()>& release) {
        // The lambda captures `action` by reference, which holds because run.get() below waits for
        // the thread before returning.
        std::future<std::string> run =
            std::async(std::launch::async, [&] { return errorOf(action); });
        // If the action does not end within 30 seconds, `release` must end it, because get() would
        // otherwise block forever.
        if (run.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the use of the settings file did not end";
            release();
        }
        return run.get();
    }

    QTemporaryDir dir_;
    QString path_;
};

TEST_F(SettingsFile, EveryValueTheConsoleWritesReadsBackUnchanged) {
    std::string everyByte;  // the console's 8-bit text: every byte but the two line ends
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n') {
            everyByte += static_cast<char>(byte);
        }
    }
    // The values include text that a settings format might otherwise read as blanks to trim,
    // lists, quoting, escapes, comments, sections or typed values.
    const std::string values[] = {"",
                                  "10.0.0.1",
                                  "1024 ",
                                  " lead and trail ",
                                  "   ",
                                  "Raum 1, Nord",
                                  "a,b,,c,",
                                  "\"quoted\"",
                                  "\"",
                                  "back\\slash\\",
                                  "a=b=c",
                                  "x;y # z",
                                  "; like a comment",
                                  "[General]",
                                  "@String(x)",
                                  wireText("Raum Süd €"),
                                  everyByte};
    RegistrySettings settings;
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        // After each value, Proxy is written as well, so the value must survive the file being
        // rewritten for another name.
        settings.writeStrings({{"selectedroom", value}});
        settings.writeStrings({{"Proxy", "after"}});
        EXPECT_EQ(settings.readString("selectedroom"), value);
        // A new object reads Proxy, so the check sees what another instance finds in the file.
        EXPECT_EQ(RegistrySettings().readString("Proxy"), "after");
    }
    // A person reading the file sees the text as written, in UTF-8.
    settings.writeStrings({{"selectedroom", wireText("Raum Süd, Ost ")}});
    // Proxy comes before selectedroom in the file although it was written later: names appear in
    // byte order, where upper case sorts first.
    EXPECT_EQ(onDisk(), "[General]\nProxy=after\nselectedroom=Raum Süd, Ost \n");
}

TEST_F(SettingsFile, AHandWrittenFileReadsAsWritten) {
    const struct {
        const char* name;
        std::string file;
        const char* key;
        std::string value;
    } cases[] = {
        {"trailing blank kept", "[General]\nscreenshotsize=1024 \n", "screenshotsize", "1024 "},
        {"comma is no list", "[General]\nselectedroom=Raum 1, Nord\n", "selectedroom",
         "Raum 1, Nord"},
        {"quotes and backslashes kept", "[General]\nProxy=\"a\\,b\" \\\n", "Proxy", "\"a\\,b\" \\"},
        {"value after the first equals sign", "[General]\nProxy=a=b\n", "Proxy", "a=b"},
        {"blanks around the name, not the value", "[General]\n  Proxy\t= host\n", "Proxy", " host"},
        {"CR LF line ends", "[General]\r\nProxy=host\r\nscreenshotresize=yes\r\n",
         "screenshotresize", "yes"},
        {"no line end at the end", "[General]\nProxy=host", "Proxy", "host"},
        {"byte order mark", kByteOrderMark + "[General]\nProxy=host\n", "Proxy", "host"},
        {"UTF-8 text", "[General]\nselectedroom=Raum Süd\n", "selectedroom", wireText("Raum Süd")},
        {"lines before any header", "Proxy=host\n[Other]\nProxy=other\n", "Proxy", "host"},
        {"other sections are not read", "[Other]\nProxy=other\n[General]\nProxy=host\n", "Proxy",
         "host"},
        {"the last of repeated names", "[General]\nProxy=first\nProxy=last\n", "Proxy", "last"},
        {"comments are not read", "[General]\n; Proxy=a\n#Proxy=b\n", "Proxy", ""},
        {"names are case-sensitive", "[General]\nproxy=host\n", "Proxy", ""},
        {"empty value", "[General]\nProxy=\n", "Proxy", ""},
        {"empty file", "", "Proxy", ""},
    };
    // Each case replaces the whole file, since opening it write-only truncates it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handWrite(c.file);
        EXPECT_EQ(RegistrySettings().readString(c.key), c.value);
    }
    // The file now holds the last case, an empty file, so this reads a name that is absent.
    EXPECT_EQ(RegistrySettings().readString("screenshotsize"), "") << "a missing value";
    use(dir_.filePath(QStringLiteral("missing.ini")));
    // A missing file reads as an empty value, not as an error.
    EXPECT_EQ(RegistrySettings().readString("Proxy"), "") << "a missing file";
}

TEST_F(SettingsFile, BytesThatAreNoUtf8TextAreNoTextValue) {
    // wireText gives the console's single-byte form, so the file holds bytes that are not valid
    // UTF-8.
    handWrite("[General]\nProxy=host\nselectedroom=" + wireText("Raum Süd") +
              "\n");  // Windows-1252
    RegistrySettings settings;
    // The error belongs to one value: another value in the same file still reads.
    EXPECT_EQ(settings.readString("Proxy"), "host");
    EXPECT_EQ(errorOf([&] { settings.readString("selectedroom"); }),
              wireText("Ungültiger Datentyp für 'selectedroom'"));
}

// A value is used exactly as it stands or not at all: one that would read as another value
// (a byte dropped or replaced) is refused, wherever the bad bytes stand, and the file is kept.
TEST_F(SettingsFile, AValueThatIsNoUtf8TextIsRefusedWhereverItsBadBytesStand) {
    // Each case is either malformed UTF-8, or well-formed UTF-8 that must still be refused:
    // characters the console's code page cannot hold, or a byte order mark at the start of the
    // value.
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"Latin-1 letter at the end", "10.0.0.1\xE4"},
        {"Latin-1 letter in the middle", "Raum Gro\xDF Nord"},
        {"Latin-1 letter at the start", "\xC4rger"},
        {"lone lead byte at the end", "host\xC3"},
        {"three-byte sequence cut short at the end", "host\xE2\x82"},
        {"four-byte sequence cut short at the end", "host\xF0\x9F\x98"},
        {"lead byte followed by no continuation", "a\xC3(z"},
        {"lone continuation byte", "a\x80z"},
        {"overlong slash", "a\xC0\xAFz"},
        {"overlong three-byte form", "a\xE0\x80\xAFz"},
        {"overlong four-byte form", "a\xF0\x80\x80\xAFz"},
        {"surrogate", "a\xED\xA0\x80z"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80z"},
        {"byte that starts nothing", "a\xFFz"},
        {"character outside the code page",
         "Raum \xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"byte order mark starting the value", "\xEF\xBB\xBFhost"},
    };
    for (const auto& c : refused) {
        // Every case is tried under three names, so the refusal does not depend on which name
        // holds the value.
        for (const char* name : {"Proxy", "selectedroom", "screenshotsize"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + name);
            const std::string file = "[General]\n" + std::string(name) + "=" + c.bytes + "\n";
            handWrite(file);
            EXPECT_EQ(errorOf([&] { RegistrySettings().readString(name); }),
                      wireText("Ungültiger Datentyp für '") + name + "'");
            // A refused read leaves the file byte for byte as it was.
            EXPECT_EQ(onDisk(), file);
        }
    }
    const struct {
        const char* name;
        std::string bytes;
        std::string value;
    } accepted[] = {
        {"two-byte letters", "Raum Groß", wireText("Raum Groß")},
        {"three-byte sign", "5 €", wireText("5 €")},
        {"characters of the upper code page", "‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ",
         wireText("‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")},
        {"a question mark", "wer?", "wer?"},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.name);
        handWrite("[General]\nselectedroom=" + c.bytes + "\n");
        EXPECT_EQ(RegistrySettings().readString("selectedroom"), c.value);
    }
}

TEST_F(SettingsFile, WritingKeepsEverythingElseOfTheFile) {
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"replaced in place, added among the names of [General]",
         "; written by hand\r\n[General]\r\n Proxy = old\r\n\r\n# local\r\nselectedroom=R\r\n"
         "[Other]\r\nscreenshotsize=9\r\n",
         "; written by hand\r\n[General]\r\n Proxy =new\r\n\r\n# local\r\n"
         "screenshotsize=640\r\nselectedroom=R\r\n[Other]\r\nscreenshotsize=9\r\n"},
        {"added after the last name", "[General]\nProxy=old\nscreenshotresize=no\n\n[Other]\n",
         "[General]\nProxy=new\nscreenshotresize=no\nscreenshotsize=640\n\n[Other]\n"},
        {"without [General]", "[Other]\nx=1",
         "[General]\nProxy=new\nscreenshotsize=640\n[Other]\nx=1"},
        {"last line without line end", "[General]\nProxy=old",
         "[General]\nProxy=new\nscreenshotsize=640\n"},
        {"missing file and folder", "", "[General]\nProxy=new\nscreenshotsize=640\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so each case starts from its own `before`.
        QFile::remove(path_);
        if (!c.before.empty()) {
            handWrite(c.before);
        } else {
            // An empty `before` stands for a missing file, so the whole `etc` tree is removed and
            // writing must create the folders again.
            ASSERT_TRUE(QDir(dir_.filePath(QStringLiteral("etc"))).removeRecursively());
        }
        RegistrySettings settings;
        // Two separate writes: the first replaces an existing name and the second adds a new one.
        settings.writeStrings({{"Proxy", "new"}});
        settings.writeStrings({{"screenshotsize", "640"}});
        // The text before a value is kept up to its '=' (" Proxy = old" becomes " Proxy =new").
        // New lines follow the file's own line ends and go in order among [General]'s names,
        // before any blank line and the next section. A missing [General] is added at the top, and
        // a last line without a line end gains one when a name is added after it.
        EXPECT_EQ(onDisk(), c.after);
    }
}

TEST_F(SettingsFile, AValueThatCannotStandOnOneLineIsNotWritten) {
    handWrite("[General]\nselectedroom=kept\n");
    RegistrySettings settings;
    // Each value holds a CR, an LF or both; every one is refused with the set error, and the file
    // is left as it was.
    for (const std::string value : {"Raum\r\n1", "Raum\n1", "Raum 1\r"}) {
        EXPECT_EQ(errorOf([&] {
                      settings.writeStrings({{"selectedroom", value}});
                  }),
                  wireText("Fehler beim Setzen der Daten für 'selectedroom'"));
    }
    EXPECT_EQ(onDisk(), "[General]\nselectedroom=kept\n");

    // A file that stands where the folder should be: nothing can be created there.
    use(dir_.filePath(QStringLiteral("etc/pallidor/v2.ini/v2.ini")));
    EXPECT_EQ(errorOf([] {
                  RegistrySettings().writeStrings({{"Proxy", "x"}});
              }),
              wireText("Fehler beim Setzen der Daten für 'Proxy'"));
}

// Values written together are checked before any is written: one that cannot be stored
// leaves the whole file as it was, and the error names it.
TEST_F(SettingsFile, AChangeIsStoredWholeOrNotAtAll) {
    // The comment line and the order of names must also survive the successful write below.
    const std::string before = "; by hand\n[General]\nProxy=old\nselectedroom=kept\n";
    const struct {
        const char* name;
        // When several values are bad, the error names the first of them in the order given, as
        // "the first of two" shows.
        SettingsValues change;
        const char* refused;
    } cases[] = {
        {"the first value",
         {{"Proxy", "a\nb"}, {"selectedroom", "R"}, {"screenshotsize", "640"}},
         "Proxy"},
        {"a value in the middle",
         {{"Proxy", "new"}, {"selectedroom", "Raum\n1"}, {"screenshotsize", "640"}},
         "selectedroom"},
        {"the last value",
         {{"Proxy", "new"}, {"screenshotsize", "640"}, {"screenshotresize", "yes\r"}},
         "screenshotresize"},
        {"the first of two",
         {{"Proxy", "new"}, {"selectedroom", "a\r\n"}, {"x", "\n"}},
         "selectedroom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handWrite(before);
        EXPECT_EQ(errorOf([&] { RegistrySettings().writeStrings(c.change); }),
                  wireText("Fehler beim Setzen der Daten für '") + c.refused + "'");
        EXPECT_EQ(onDisk(), before);
    }
    // A valid change is stored at once, with the comment kept and the new name placed among the
    // others in order.
    RegistrySettings().writeStrings(
        {{"Proxy", "new"}, {"selectedroom", "Raum 1"}, {"screenshotsize", "640"}});
    EXPECT_EQ(onDisk(),
              "; by hand\n[General]\nProxy=new\nscreenshotsize=640\nselectedroom=Raum 1\n");
}

// The file holds four short values: one past 1 MiB is no settings file. It is neither read
// nor replaced.
TEST_F(SettingsFile, AFileLongerThanOneMebibyteIsNotRead) {
    const std::string head = "[General]\nProxy=host\n";
    // Builds a file of exactly `size` bytes from head, '#', filler and '\n', so the filler is a
    // comment: for 1 MiB, 21 + 1 + 1048553 + 1 = 1048576.
    const auto fileOf = [&](std::size_t size) {
        return head + '#' + std::string(size - head.size() - 2, 'x') + '\n';
    };
    handWrite(fileOf(std::size_t(1) << 20));
    // A file of exactly 1 MiB is still read, so the limit includes 1 MiB itself.
    EXPECT_EQ(RegistrySettings().readString("Proxy"), "host") << "a file of 1 MiB exactly";
    for (const std::size_t size : {(std::size_t(1) << 20) + 1, std::size_t(10'000'000)}) {
        SCOPED_TRACE(size);
        handWrite(fileOf(size));
        EXPECT_EQ(errorOf([] { RegistrySettings().readString("Proxy"); }),
                  readError(" ist größer als 1 MiB"));
        // Writing is refused as well, and the unchanged size shows the file was not replaced.
        EXPECT_EQ(errorOf([] {
                      RegistrySettings().writeStrings({{"Proxy", "x"}});
                  }),
                  wireText("Fehler beim Setzen der Daten für 'Proxy'"));
        EXPECT_EQ(onDisk().size(), size);
    }
}

// A device or a FIFO would be read without end, and a FIFO without a writer would not even
// open: what is no regular file is refused without reading a byte, and stays as it is.
TEST_F(SettingsFile, WhatIsNoRegularFileIsNotRead) {
    const QByteArray path = QFile::encodeName(path_);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path_).absolutePath()));
    // Set only by the fed-FIFO case; resetting it stops its writer thread.
    std::unique_ptr<EndlessFifo> fed;
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a link to /dev/zero",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path_)); }},
        {"a FIFO fed without end", [&] { fed = std::make_unique<EndlessFifo>(path_); }},
        {"a FIFO without a writer", [&] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(path_)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QFileInfo made(path_);
        // Runs only when an action overran. It stops the fed writer, and a non-blocking open for
        // writing then releases a reader waiting in open on a FIFO; closing that writer at once
        // gives a waiting read end-of-file.
        const auto release = [&] {
            // A writer of our own ends a read that waits for one, or for the end.
            if (fed) {
                fed->stop();
            }
            const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        };
        // Both reading and writing must be refused for every kind of non-regular path.
        EXPECT_EQ(errorOffThread([] { RegistrySettings().readString("Proxy"); }, release),
                  readError(" ist keine gewöhnliche Datei"));
        EXPECT_EQ(errorOffThread(
                      [] {
                          RegistrySettings().writeStrings({{"Proxy", "x"}});
                      },
                      release),
                  wireText("Fehler beim Setzen der Daten für 'Proxy'"));
        const QFileInfo after(path_);
        // A link is still a link afterwards, and no regular file has taken the path's place.
        EXPECT_EQ(after.isSymLink(), made.isSymLink());
        EXPECT_EQ(after.isFile(), false);
        // Ends the writer thread before the FIFO is removed; for the other cases this does
        // nothing.
        fed.reset();
        // remove deletes the link or the FIFO, and rmdir the folder.
        ASSERT_TRUE(QFile::remove(path_) || QDir().rmdir(path_));
    }
}

}  // namespace
}  // namespace pallidor
