// The program's answer windows on a real X display under the window manager of the README's
// pictures, against the simulated proxy: each new answer comes to the front, also over a reply
// that is being written, and no answer window covers another; one that opens while a dialog is
// modal can be closed and answered; windows open at the centre of the screen with their frames.

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QTemporaryFile>

#include "helper_process.h"
#include "modal_script.h"
#include "protocol/hex_text.h"
#include "sim_proxy.h"
#include "virtual_desktop.h"

namespace {

constexpr const char* kAddress = "127.0.0.105";

// The line that sends `message` to the computer at `ip`, answers not allowed.
std::string replyLine(const std::string& ip, const std::string& message) {
    return "action,toclient,clientcount,1,clientdst0," + ip +
           ",clientdata0,action|message|message|" + pallidor::StrToHexStr(message) +
           "|allowanswer|false";
}

class WindowStacking : public testing::Test {
protected:
    void SetUp() override {
        if (const QString missing = e2e::VirtualDesktop::missingServer(); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed, so the windows are not checked under a window "
                            "manager (tools/install-deps.sh --tests installs it)";
        }
        ASSERT_TRUE(proxy_.listen(QHostAddress(QString::fromLatin1(kAddress))));
        ASSERT_TRUE(desktop_.start());
        ASSERT_TRUE(settings_.open());
        settings_.write(QByteArray("[General]\nProxy=") + kAddress + "\n");
        settings_.flush();
        QProcessEnvironment environment = desktop_.programEnvironment();
        environment.insert(QStringLiteral("PALLIDOR_SETTINGS"), settings_.fileName());
        console_.setProcessEnvironment(environment);
        console_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        console_.start(QStringLiteral(PALLIDOR_CONSOLE), QStringList());
        ASSERT_TRUE(proxy_.waitForLine("action,refresh", testsupport::kHelperProcessMs))
            << "the console's request for its list after signing in";
    }
    void TearDown() override {
        console_.kill();
        console_.waitForFinished(10000);
    }

    // Waits until the window titled `title` is the topmost the window manager keeps.
    bool waitForTop(const QString& title) {
        QStringList order;
        const bool top = desktop_.waitUntil(
            QStringLiteral("\"%1\" on top of the stacking order").arg(title), [&] {
                order = desktop_.stackingOrder();
                return !order.isEmpty() && order.back() == title;
            });
        if (!top) {
            ADD_FAILURE() << "stacking order, bottom first: "
                          << order.join(QStringLiteral(" | ")).toStdString();
        }
        return top;
    }

    // Waits until `count` managed windows are titled `title`.
    bool waitForWindows(const QString& title, qsizetype count) {
        return desktop_.waitUntil(QStringLiteral("%1 windows \"%2\"").arg(count).arg(title),
                                  [&] { return desktop_.stackingOrder().count(title) == count; });
    }

    // Clicks into the client area of the window titled `title`, as a person brings it to the
    // front.
    bool clickInto(const QString& title) {
        const std::optional<QPoint> corner = desktop_.position(title);
        if (!corner) {
            ADD_FAILURE() << "no window \"" << title.toStdString() << "\" to click into";
            return false;
        }
        desktop_.click(*corner + QPoint(40, 40));
        return true;
    }

    // Opens "Info" from the main window's menu.
    bool openInfo() {
        if (!waitForTop(QStringLiteral("Pallidor Lehrerinterface"))) {
            return false;
        }
        desktop_.pressKeys({QStringLiteral("alt+i"), QStringLiteral("Return")});
        return waitForTop(QStringLiteral("Info"));
    }

    simproxy::SimProxy proxy_;
    e2e::VirtualDesktop desktop_;
    QTemporaryFile settings_;
    QProcess console_;
};

TEST_F(WindowStacking, EachNewAnswerComesToTheFrontAlsoOverAReplyBeingWritten) {
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.2", "Hallo"));
    ASSERT_TRUE(waitForTop(QStringLiteral("Pallidor Antwort von PC02")));
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.3", "Fertig"));
    ASSERT_TRUE(waitForTop(QStringLiteral("Pallidor Antwort von PC03")));

    // The teacher replies to the newest answer and is still typing when the next one comes.
    desktop_.pressKeys({QStringLiteral("alt+a")});
    ASSERT_TRUE(waitForTop(QStringLiteral("Nachricht senden")));
    desktop_.typeText(QStringLiteral("Moment"));
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.4", "Hilfe!"));
    EXPECT_TRUE(waitForTop(QStringLiteral("Pallidor Antwort von PC04")));

    QSet<QPoint> corners;
    for (const char* computer : {"PC02", "PC03", "PC04"}) {
        const std::optional<QPoint> corner =
            desktop_.position(QStringLiteral("Pallidor Antwort von ") + QLatin1String(computer));
        ASSERT_TRUE(corner) << computer;
        corners.insert(*corner);
    }
    EXPECT_EQ(corners.size(), 3) << "answer windows opened at the same spot";

    // The reply keeps the keyboard: what is typed on goes into it, and it goes to its computer.
    proxy_.skipReceivedLines();
    desktop_.typeText(QStringLiteral(" bitte"));
    desktop_.pressKeys({QStringLiteral("alt+s")});
    const std::optional<QByteArray> reply = proxy_.waitForLine("action,toclient");
    ASSERT_TRUE(reply) << "the reply";
    EXPECT_EQ(reply->toStdString(), replyLine("10.0.0.3", "Moment bitte"));
}

TEST_F(WindowStacking, AnAnswerThatOpensOverADialogClosesThroughItsCloseBox) {
    ASSERT_TRUE(openInfo());
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.2", "Hallo"));
    const QString answer = QStringLiteral("Pallidor Antwort von PC02");
    ASSERT_TRUE(waitForTop(answer));

    // The window manager's close, which its close box sends too.
    ASSERT_TRUE(clickInto(answer));
    desktop_.pressKeys({QStringLiteral("alt+F4")});
    EXPECT_TRUE(waitForWindows(answer, 0));
    EXPECT_EQ(desktop_.stackingOrder().count(QStringLiteral("Info")), 1)
        << "\"Info\" was closed in place of the answer";
}

TEST_F(WindowStacking, AReplyFromANewerAnswerRunsOnADialogOfItsOwn) {
    const QString reply = QStringLiteral("Nachricht senden");
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.3", "Fertig"));
    ASSERT_TRUE(waitForTop(QStringLiteral("Pallidor Antwort von PC03")));
    desktop_.pressKeys({QStringLiteral("alt+a")});
    ASSERT_TRUE(waitForTop(reply));
    desktop_.typeText(QStringLiteral("Moment"));

    // An answer that comes while the teacher writes is answered first, on a dialog of its own.
    const QString newer = QStringLiteral("Pallidor Antwort von PC04");
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.4", "Hilfe!"));
    ASSERT_TRUE(waitForTop(newer));
    ASSERT_TRUE(clickInto(newer));
    desktop_.pressKeys({QStringLiteral("alt+a")});
    ASSERT_TRUE(waitForWindows(reply, 2)) << "the newer answer's reply";
    proxy_.skipReceivedLines();
    desktop_.typeText(QStringLiteral("Gleich"));
    desktop_.pressKeys({QStringLiteral("alt+s")});
    std::optional<QByteArray> line = proxy_.waitForLine("action,toclient");
    ASSERT_TRUE(line) << "the reply to PC04";
    EXPECT_EQ(line->toStdString(), replyLine("10.0.0.4", "Gleich"));
    ASSERT_TRUE(waitForWindows(newer, 0));
    ASSERT_TRUE(waitForWindows(reply, 1));

    // The first reply goes on where it was left and goes to its own computer.
    ASSERT_TRUE(clickInto(reply));
    desktop_.pressKeys({QStringLiteral("ctrl+End")});
    desktop_.typeText(QStringLiteral(" bitte"));
    desktop_.pressKeys({QStringLiteral("alt+s")});
    line = proxy_.waitForLine("action,toclient");
    ASSERT_TRUE(line) << "the reply to PC03";
    EXPECT_EQ(line->toStdString(), replyLine("10.0.0.3", "Moment bitte"));
}

TEST_F(WindowStacking, WindowsFirstOpenWithTheirFramesCentredOnTheScreen) {
    ASSERT_TRUE(openInfo());
    ASSERT_TRUE(proxy_.sendStudentMessage("10.0.0.2", "Hallo"));
    ASSERT_TRUE(waitForTop(QStringLiteral("Pallidor Antwort von PC02")));
    const QPoint centre = QRect(0, 0, 1280, 800).center();  // the display, without panels
    for (const QString& title :
         {QStringLiteral("Info"), QStringLiteral("Pallidor Antwort von PC02")}) {
        const std::optional<QRect> frame = desktop_.frame(title);
        ASSERT_TRUE(frame) << title.toStdString();
        const QPoint offset = frame->center() - centre;
        EXPECT_LE(offset.manhattanLength(), 1) << title.toStdString() << ": frame centred at "
                                               << frame->center().x() << ',' << frame->center().y();
    }
}

}  // namespace
