#include "platform/net/http_fetch.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "platform/system/text_codec.h"

namespace pallidor {
namespace {

bool isSuccess(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

QNetworkRequest updateRequest(const QUrl& url, const std::string& host, std::uint16_t port) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The peer expects these fields in this order; Qt keeps the order they are set in.
    request.setRawHeader("Content-Type", "text/html");
    request.setRawHeader("Host", QByteArray::fromStdString(host + ':' + std::to_string(port)));
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    return request;
}

}  // namespace

HttpFetch::HttpFetch(std::chrono::milliseconds connectTimeout,
                     std::chrono::milliseconds readTimeout, std::chrono::milliseconds deadline)
    : connectTimeout_(connectTimeout), readTimeout_(readTimeout), deadline_(deadline) {
    manager_.setProxy(QNetworkProxy::NoProxy);
}

bool HttpFetch::get(const std::string& host, std::uint16_t port, const std::string& path,
                    const BodySink& sink) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(fromWire(host), QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QString::fromStdString(path), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    QNetworkRequest request = updateRequest(url, host, port);
    request.setTransferTimeout(static_cast<int>(readTimeout_.count()));

    std::unique_ptr<QNetworkReply> reply(manager_.get(request));
    bool accepted = true;
    // Hands what has arrived to the sink. The body of any other status is read and dropped
    // until the reply ends by itself; aborting it there confuses Qt's error reporting.
    const auto pass = [&] {
        const QByteArray chunk = reply->readAll();
        if (!accepted) {
            return;
        }
        if (!isSuccess(*reply)) {
            accepted = false;
            return;
        }
        if (!sink(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())))) {
            accepted = false;
            if (!reply->isFinished()) {
                reply->abort();
            }
        }
    };

    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&connectTimer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(&deadlineTimer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, pass);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectTimer.start(connectTimeout_);
    deadlineTimer.start(deadline_);
    if (!reply->isFinished()) {
        loop.exec();
    }
    // The loop also ends when the application is asked to end; the reply then is cut short.
    if (!reply->isFinished()) {
        return false;
    }
    pass();
    return accepted && reply->error() == QNetworkReply::NoError;
}

}  // namespace pallidor
