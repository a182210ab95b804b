/*
 * Listens on the update port from construction. For each connection it appends what arrives to the
 * public request buffer, and once the buffer holds the blank line that ends the headers, it writes
 * the canned response and closes.
 */
#include "canned_http_server.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

#include "core/update/update_download.h"

namespace testsupport {

CannedHttpServer::CannedHttpServer(const QHostAddress& address, QByteArray response)
    : response_(std::move(response)) {
    // A failed listen, such as a port already taken, is a non-fatal test failure; no connection
    // will then arrive.
    EXPECT_TRUE(server_.listen(address, pallidor::kUpdatePort))
        << server_.errorString().toStdString();
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

void CannedHttpServer::accept() {
    QTcpSocket* socket = server_.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        request += socket->readAll();
        if (request.contains("\r\n\r\n") && !response_.isEmpty()) {
            socket->write(response_);
            socket->disconnectFromHost();
        }
    });
}

}  // namespace testsupport
