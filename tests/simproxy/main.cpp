// pallidor-simproxy: a simulated classroom proxy to try the console against by hand.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <iostream>

#include "sim_proxy.h"

using simproxy::SimProxy;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated classroom proxy; prints every line the console sends."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Listen address."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Listen port."),
                                  QStringLiteral("port"), QStringLiteral("9101"));
    const QCommandLineOption computers(QStringLiteral("computers"),
                                       QStringLiteral("Number of student computers."),
                                       QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption rooms(QStringLiteral("rooms"),
                                   QStringLiteral("Rooms, as \"Raum 1:PC01,PC02;Raum 2:PC03\"."),
                                   QStringLiteral("rooms"));
    const QCommandLineOption auth(QStringLiteral("auth"),
                                  QStringLiteral("authstatus sent at every sign-in."),
                                  QStringLiteral("value"), QStringLiteral("2"));
    const QCommandLineOption newVersion(QStringLiteral("newversion"),
                                        QStringLiteral("newversion sent at every sign-in."),
                                        QStringLiteral("value"));
    const QCommandLineOption churn(QStringLiteral("churn"),
                                   QStringLiteral("Change a random computer every second."));
    parser.addOptions({address, port, computers, rooms, auth, newVersion, churn});
    parser.process(app);

    bool countValid = false;
    bool portValid = false;
    // toUShort rejects anything outside 0..65535, so a port such as 70000 is reported as invalid
    // rather than wrapped.
    const int count = parser.value(computers).toInt(&countValid);
    const quint16 portNumber = parser.value(port).toUShort(&portValid);
    // Bad arguments exit with 2, while a failure to listen exits with 1, so a script can tell the
    // two apart.
    if (!countValid || !portValid || count < 0) {
        std::cerr << "invalid --computers or --port\n";
        return 2;
    }

    SimProxy proxy(simproxy::makeClassroom(count));
    // --rooms replaces the two default rooms that makeClassroom filled in, but the computers
    // themselves stay as generated.
    if (parser.isSet(rooms))
        proxy.classroom().rooms = simproxy::parseRooms(parser.value(rooms).toStdString());
    proxy.state().defaultAuth.authstatus = parser.value(auth).toStdString();
    // Without --newversion the value is empty text, so no update is offered.
    proxy.state().defaultAuth.newversion = parser.value(newVersion).toStdString();
    // With applyCommands on, lock and unlock commands from the console change the simulated
    // computers and are echoed back as clientupdate lines.
    proxy.state().applyCommands = true;
    // Received lines go to stdout and all status messages go to stderr, so stdout carries nothing
    // but the console's lines.
    QObject::connect(&proxy, &SimProxy::lineReceived, &proxy,
                     [](const QByteArray& line) { std::cout << line.toStdString() << std::endl; });
    QObject::connect(&proxy, &SimProxy::consoleConnected, &proxy,
                     [] { std::cerr << "console connected\n"; });
    QObject::connect(&proxy, &SimProxy::consoleDisconnected, &proxy,
                     [] { std::cerr << "console disconnected\n"; });
    if (!proxy.listen(QHostAddress(parser.value(address)), portNumber)) {
        std::cerr << "cannot listen on " << parser.value(address).toStdString() << ':' << portNumber
                  << '\n';
        return 1;
    }
    std::cerr << "listening on " << parser.value(address).toStdString() << ':' << portNumber
              << std::endl;

    QTimer churnTimer;
    QObject::connect(&churnTimer, &QTimer::timeout, &proxy, [&proxy] {
        auto& all = proxy.classroom().computers;
        if (all.empty())
            return;
        // This is a copy, not a reference. sendClientUpdate stores it back by ip before sending,
        // so the toggle reaches the classroom that way.
        simproxy::SimComputer pc =
            all[QRandomGenerator::global()->bounded(static_cast<quint32>(all.size()))];
        // Any locked value other than kLocked, including one set through the console, turns into
        // kLocked.
        pc.locked = pc.locked == simproxy::kLocked ? simproxy::kUnlocked : simproxy::kLocked;
        proxy.sendClientUpdate(pc);
    });
    // The timer only starts with --churn. With no console connected, the toggled state is still
    // stored even though nothing is sent.
    if (parser.isSet(churn))
        churnTimer.start(1000);
    return app.exec();
}
