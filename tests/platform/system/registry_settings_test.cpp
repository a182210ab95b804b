// The settings file keeps values exactly as text: what the console writes reads back
// unchanged, and what an administrator writes by hand is read byte for byte.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

#include "platform/system/registry_settings.h"
#include "protocol/errors.h"
#include "protocol/text_helpers.h"

namespace pallidor {
namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";  // bytes, not text

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        use(dir_.filePath(QStringLiteral("etc/pallidor/v2.ini")));
    }
    void TearDown() override { qunsetenv("PALLIDOR_SETTINGS"); }

    void use(const QString& location) {
        path_ = location;
        qputenv("PALLIDOR_SETTINGS", QFile::encodeName(path_));
    }
    void handWrite(const std::string& text) {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path_.toStdString();
        file.write(text.data(), qint64(text.size()));
    }
    std::string onDisk() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }
    // The message of the error `action` throws, or empty.
    template <typename Action>
    static std::string errorOf(Action&& action) {
        try {
            action();
        } catch (const ConsoleError& error) {
            return error.what();
        }
        return {};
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
        settings.writeString("selectedroom", value);
        settings.writeString("Proxy", "after");
        EXPECT_EQ(settings.readString("selectedroom"), value);
        EXPECT_EQ(RegistrySettings().readString("Proxy"), "after");
    }
    // A person reading the file sees the text as written, in UTF-8.
    settings.writeString("selectedroom", wireText("Raum Süd, Ost "));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handWrite(c.file);
        EXPECT_EQ(RegistrySettings().readString(c.key), c.value);
    }
    EXPECT_EQ(RegistrySettings().readString("screenshotsize"), "") << "a missing value";
    use(dir_.filePath(QStringLiteral("missing.ini")));
    EXPECT_EQ(RegistrySettings().readString("Proxy"), "") << "a missing file";
}

TEST_F(SettingsFile, BytesThatAreNoUtf8TextAreNoTextValue) {
    handWrite("[General]\nProxy=host\nselectedroom=" + wireText("Raum Süd") +
              "\n");  // Windows-1252
    RegistrySettings settings;
    EXPECT_EQ(settings.readString("Proxy"), "host");
    EXPECT_EQ(errorOf([&] { settings.readString("selectedroom"); }),
              wireText("Ungültiger Datentyp für 'selectedroom'"));
}

// A value is used exactly as it stands or not at all: one that would read as another value
// (a byte dropped or replaced) is refused, wherever the bad bytes stand, and the file is kept.
TEST_F(SettingsFile, AValueThatIsNoUtf8TextIsRefusedWhereverItsBadBytesStand) {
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
        for (const char* name : {"Proxy", "selectedroom", "screenshotsize"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + name);
            const std::string file = "[General]\n" + std::string(name) + "=" + c.bytes + "\n";
            handWrite(file);
            EXPECT_EQ(errorOf([&] { RegistrySettings().readString(name); }),
                      wireText("Ungültiger Datentyp für '") + name + "'");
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
        QFile::remove(path_);
        if (!c.before.empty()) {
            handWrite(c.before);
        } else {
            ASSERT_TRUE(QDir(dir_.filePath(QStringLiteral("etc"))).removeRecursively());
        }
        RegistrySettings settings;
        settings.writeString("Proxy", "new");
        settings.writeString("screenshotsize", "640");
        EXPECT_EQ(onDisk(), c.after);
    }
}

TEST_F(SettingsFile, AValueThatCannotStandOnOneLineIsNotWritten) {
    handWrite("[General]\nselectedroom=kept\n");
    RegistrySettings settings;
    for (const std::string value : {"Raum\r\n1", "Raum\n1", "Raum 1\r"}) {
        EXPECT_EQ(errorOf([&] { settings.writeString("selectedroom", value); }),
                  wireText("Fehler beim Setzen der Daten für 'selectedroom'"));
    }
    EXPECT_EQ(onDisk(), "[General]\nselectedroom=kept\n");

    // A file that stands where the folder should be: nothing can be created there.
    use(dir_.filePath(QStringLiteral("etc/pallidor/v2.ini/v2.ini")));
    EXPECT_EQ(errorOf([] { RegistrySettings().writeString("Proxy", "x"); }),
              wireText("Fehler beim Setzen der Daten für 'Proxy'"));
}

}  // namespace
}  // namespace pallidor
