#pragma once
// A client of sway's IPC socket ($SWAYSOCK): requests answered in turn, and the events of a
// subscription as they come.

#include <QJsonDocument>
#include <QLocalSocket>
#include <QObject>

#include <functional>
#include <optional>

class SwayIpc : public QObject {
public:
    enum Message : quint32 { RunCommand = 0, Subscribe = 2, GetConfig = 9 };
    static constexpr quint32 WorkspaceEvent = 0x80000000;
    static constexpr quint32 BindingEvent = 0x80000005;

    using EventHandler = std::function<void(quint32 type, const QJsonDocument& payload)>;

    // Connects to the socket; false when nothing answers there.
    bool open(const QString& socketPath);
    // Sends a request and waits for its answer; nothing when sway did not answer in time.
    // Events that come in between go to the handler.
    std::optional<QJsonDocument> request(Message type, const QByteArray& payload);
    // Events from here on go to the handler, on this thread, as they come.
    void onEvent(EventHandler handler) { handler_ = std::move(handler); }
    bool connected() const { return socket_.state() == QLocalSocket::ConnectedState; }

private:
    struct Frame {
        quint32 type;
        QByteArray payload;
    };
    std::optional<Frame> takeFrame();
    std::optional<QJsonDocument> awaitAnswer(quint32 type);
    void readEvents();

    QLocalSocket socket_;
    QByteArray buffer_;
    EventHandler handler_;
    bool waiting_ = false;
};
