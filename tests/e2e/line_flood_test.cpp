// A flood of bad lines, each raising an error box inside the box of the line before: the
// nesting stays bounded, and every line is still handled, in the order it arrived.

#include <QMessageBox>
#include <QTcpSocket>
#include <QTimer>

#include "console_fixture.h"
#include "modal_script.h"
#include "named_child.h"
#include "platform/net/client_socket.h"

namespace {

constexpr int kLines = 80;
constexpr int kMaxNesting = 32;

// Records each message box's text as it is shown, and how many were open at that moment.
class BoxWatch : public QObject {
public:
    QStringList shown;
    int mostOpen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            shown << box->text();
            int open = 0;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                open += qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible();
            }
            mostOpen = std::max(mostOpen, open);
        }
        return false;
    }
};

class LineFlood : public ConsoleTest {
protected:
    LineFlood() : ConsoleTest("127.0.0.26") {}
};

TEST_F(LineFlood, EveryBadLineIsShownInOrderWithTheNestingBounded) {
    startSignedIn();
    BoxWatch watch;
    qApp->installEventFilter(&watch);
    // Reads as the connection takes them from the socket, each before the session sees it.
    int reads = 0;
    auto* socket = testsupport::namedChild<pallidor::ClientSocket>(run_->console(), "wsck")
                       ->findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&] { ++reads; });

    // Each line goes out once the one before has reached the console: one read per line.
    // The feeder and then the script run inside the nested boxes.
    int sent = 0;
    std::unique_ptr<testsupport::ModalScript> script;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, &feeder, [&] {
        if (sent < kLines && reads == sent) {
            proxy_.sendLine("action,refresh,clientcount,bad" + QByteArray::number(sent++));
        } else if (sent == kLines && reads == kLines && !script) {
            script = std::make_unique<testsupport::ModalScript>(60000);
            for (int i = 0; i < kLines; ++i) {
                script->acceptMessage();
            }
        }
    });
    feeder.start(2);
    testsupport::waitFor(
        QStringLiteral("every line's error box to be shown and closed"),
        [&] { return script && script->done() && watch.shown.size() == kLines; }, 60000);
    feeder.stop();
    qApp->removeEventFilter(&watch);

    QStringList expected;
    for (int i = 0; i < kLines; ++i) {
        expected << QStringLiteral("'bad%1' is not a valid integer value.").arg(i);
    }
    EXPECT_EQ(watch.shown, expected);
    EXPECT_LE(watch.mostOpen, kMaxNesting);
    EXPECT_GE(watch.mostOpen, kMaxNesting) << "the flood did not nest up to the bound";
}

}  // namespace
