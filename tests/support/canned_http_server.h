#pragma once
// A TCP server on the update port of one loopback address that records the request and
// answers every connection with one canned response, then closes it.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>

namespace testsupport {

class CannedHttpServer {
public:
    // An empty response keeps silent: the client's time-out must end the wait.
    CannedHttpServer(const QHostAddress& address, QByteArray response);

    QByteArray request;

private:
    void accept();

    QByteArray response_;
    QTcpServer server_;
};

}  // namespace testsupport
