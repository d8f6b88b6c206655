#pragma once
// One request to the desktop portal, waited for where it is made: the portal answers each
// call at once with a request object and later with that object's Response signal. The
// wait runs a local event loop that keeps the windows drawn and the timers running but
// takes no user input (so no second request starts inside it), and gives up after a
// time-out.

#include <QDBusObjectPath>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class PortalRequest : public QObject {
    Q_OBJECT
public:
    // token: unique among this program's requests in flight.
    explicit PortalRequest(const QString& token);
    ~PortalRequest() override;

    // Calls the portal's method (with options, handle_token added, as the last argument) and
    // waits up to timeoutMs for the answer: the results when granted; nothing when refused,
    // cancelled, failed or late, with *why saying which.
    std::optional<QVariantMap> call(const QString& interface, const QString& method, QVariantList arguments,
                                    int timeoutMs, QString* why);

private slots:
    void onResponse(uint code, const QVariantMap& results);

private:
    QString token_;
    QString path_;
    QEventLoop loop_;
    std::optional<uint> code_;
    QVariantMap results_;
};
