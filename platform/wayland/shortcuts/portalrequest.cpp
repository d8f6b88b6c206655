#include "portalrequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

}  // namespace

PortalRequest::PortalRequest(const QString& token) : token_(token)
{
    // The request's object path is known before the call (our bus name and the token), so
    // the answer cannot come before we listen for it.
    const QString sender = QDBusConnection::sessionBus().baseService().mid(1).replace('.', '_');
    path_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    QDBusConnection::sessionBus().connect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                                          SLOT(onResponse(uint, QVariantMap)));
}

PortalRequest::~PortalRequest()
{
    QDBusConnection::sessionBus().disconnect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                                             SLOT(onResponse(uint, QVariantMap)));
}

std::optional<QVariantMap> PortalRequest::call(const QString& interface, const QString& method, QVariantList arguments,
                                               int timeoutMs, QString* why)
{
    QVariantMap options = arguments.isEmpty() ? QVariantMap{} : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token_);
    arguments.append(options);
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                          interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *why = QStringLiteral("%1: %2").arg(method, reply.errorMessage());
        return std::nullopt;
    }
    if (!code_) {
        QTimer::singleShot(timeoutMs, &loop_, &QEventLoop::quit);
        loop_.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!code_) {
        *why = QStringLiteral("%1: the portal did not answer within %2 s").arg(method).arg(timeoutMs / 1000);
        return std::nullopt;
    }
    if (*code_ != 0) {
        *why = QStringLiteral("%1: %2").arg(method, *code_ == 1 ? QStringLiteral("cancelled by the user")
                                                                 : QStringLiteral("refused"));
        return std::nullopt;
    }
    return results_;
}

void PortalRequest::onResponse(uint code, const QVariantMap& results)
{
    code_ = code;
    results_ = results;
    loop_.quit();
}
