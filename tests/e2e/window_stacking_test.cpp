// The program's answer windows on a real X display under the window manager of the README's
// pictures, against the simulated proxy: each new answer comes to the front, also over a reply
// that is being written, and no answer window covers another.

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
    EXPECT_EQ(reply->toStdString(),
              "action,toclient,clientcount,1,clientdst0,10.0.0.3,clientdata0,action|message|"
              "message|" +
                  pallidor::StrToHexStr("Moment bitte") + "|allowanswer|false");
}

}  // namespace
