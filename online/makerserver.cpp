#include "makerserver.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace MakerServer {

namespace {

constexpr const char* DefaultAddress = "http://www.zorvikpelvano.invalid";

QUrl withPath(const QString& path, const QString& encodedQuery = {})
{
    QUrl url = baseAddress();
    url.setPath(path);
    if (!encodedQuery.isNull())
        url.setQuery(encodedQuery, QUrl::StrictMode);
    return url;
}

QNetworkAccessManager& network()
{
    // Owned by the application, so that it goes before the event loop's objects do.
    static auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

bool neverResolves(const QUrl& url)
{
    const QString host = url.host().toLower();
    return host == "invalid" || host.endsWith(".invalid");
}

enum AbortReason { NotAborted, TooLong, TooSlow };
constexpr const char* AbortReasonProperty = "zpAbortReason";

AbortReason abortReason(const QNetworkReply& reply)
{
    return AbortReason(reply.property(AbortReasonProperty).toInt());
}

void abortFor(QNetworkReply& reply, AbortReason reason)
{
    if (reply.isFinished())
        return;
    reply.setProperty(AbortReasonProperty, reason);
    reply.abort();  // closes the connection: the server's next byte has nowhere to go
}

// Puts the size and the whole-request deadline on a reply; the silence time-out is the request's own.
void bound(QNetworkReply& reply, const Limits& limits)
{
    // Qt's HTTP thread reads on for as long as the socket has bytes unless the reply's buffer is
    // bounded: a server sending faster than it reads would keep that thread (and every later
    // request, and the abort below) waiting. With a bound it takes one buffer at a time.
    reply.setReadBufferSize(limits.maxBytes + 1);
    auto* deadline = new QTimer(&reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, &reply, [&reply] { abortFor(reply, TooSlow); });
    deadline->start(limits.deadlineMs);

    // A declared length beyond the limit need not be read at all.
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [&reply, limits] {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            abortFor(reply, TooLong);
    });
    auto received = std::make_shared<qint64>(0);
    QObject::connect(&reply, &QNetworkReply::readyRead, &reply, [&reply, limits, received] {
        if (!limits.keepBody) {
            char sink[16384];
            qint64 n;
            while ((n = reply.read(sink, sizeof sink)) > 0)
                *received += n;
        } else {
            *received = reply.bytesAvailable();
        }
        if (*received > limits.maxBytes)
            abortFor(reply, TooLong);
    });
}

}  // namespace

QUrl baseAddress()
{
    const QString configured = qEnvironmentVariable("ZORVIKPELVANO_SERVER").trimmed();
    QUrl url(configured.isEmpty() ? QString(DefaultAddress) : configured, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        url = QUrl(DefaultAddress);
    // Only scheme, host and port count: the paths are fixed.
    QUrl base;
    base.setScheme(url.scheme());
    base.setHost(url.host());
    base.setPort(url.port());
    return base;
}

QUrl noticeUrl()
{
    return withPath("/software/mouse/info.txt");
}

QUrl statisticsUrl()
{
    return withPath("/software/mouse/tj.html");
}

QUrl makerPageUrl()
{
    return withPath("/", "mouse");
}

QUrl feedbackUrl(const QString& contact, const QString& text)
{
    const QByteArray query = "name=" + QUrl::toPercentEncoding(contact) + "&pass=" + QUrl::toPercentEncoding(text);
    return withPath("/feedback/index.asp", QString::fromLatin1(query));
}

QNetworkReply* get(const QUrl& url, const Limits& limits)
{
    if (neverResolves(url))
        return nullptr;
    QNetworkRequest request(url);
    request.setTransferTimeout(limits.silenceMs);
    QNetworkReply* reply = network().get(request);
    bound(*reply, limits);
    return reply;
}

bool succeeded(const QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && status >= 200 && status < 300 && !abortReason(reply);
}

QString failureReason(const QNetworkReply* reply)
{
    if (!reply)
        return "找不到服务器";
    switch (abortReason(*reply)) {
    case TooLong:
        return "服务器的应答过长";
    case TooSlow:
        return "服务器没有应答";
    case NotAborted:
        break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        return QString("服务器返回错误 %1").arg(status);
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return "服务器没有应答";
    case QNetworkReply::ConnectionRefusedError:
        return "服务器拒绝连接";
    case QNetworkReply::HostNotFoundError:
        return "找不到服务器";
    default:
        return reply->errorString();
    }
}

}  // namespace MakerServer
