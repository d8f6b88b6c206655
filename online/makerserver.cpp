#include "makerserver.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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

QNetworkReply* get(const QUrl& url, int timeoutMs)
{
    if (neverResolves(url))
        return nullptr;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    return network().get(request);
}

bool succeeded(const QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

QString failureReason(const QNetworkReply* reply)
{
    if (!reply)
        return "找不到服务器";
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
