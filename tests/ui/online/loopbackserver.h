#pragma once
// Test helpers: the server variable set for one scope, and a small HTTP server on loopback.

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Points the program's requests at address for one scope (nullptr: the compiled-in default).
class ServerVariable {
public:
    explicit ServerVariable(const char* value)
    {
        if (value)
            qputenv("ZORVIKPELVANO_SERVER", value);
        else
            qunsetenv("ZORVIKPELVANO_SERVER");
    }
    ~ServerVariable() { qunsetenv("ZORVIKPELVANO_SERVER"); }
};


// A loopback server that answers each request with one canned response; with none, it
// holds the requests until answer() is called.
class OneShotServer {
public:
    explicit OneShotServer(QByteArray response) : response_(std::move(response))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request_ += socket->readAll();
                if (request_.contains("\r\n\r\n"))
                    waiting_.push_back(socket);
                answerWaiting();
            });
        });
    }
    void answer(const QByteArray& response)
    {
        response_ = response;
        answerWaiting();
    }
    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()); }
    QByteArray request() const { return request_; }
    int requestCount() const { return int(request_.count("\r\n\r\n")); }

private:
    void answerWaiting()
    {
        if (response_.isEmpty())
            return;
        for (QTcpSocket* socket : waiting_) {
            if (!socket)
                continue;
            socket->write(response_);
            socket->disconnectFromHost();
        }
        waiting_.clear();
    }

    QTcpServer server_;
    QByteArray response_;
    QByteArray request_;
    QList<QPointer<QTcpSocket>> waiting_;
};

inline QByteArray httpResponse(const char* status, const QByteArray& body)
{
    return QByteArray("HTTP/1.0 ") + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}


// A hostile server: answers every request with head, then sends chunk after chunk for as
// long as the client takes them (one chunk each pauseMs when pauseMs > 0: a trickle), until
// total bytes are out (-1: never). Tells when the connection has ended (on endless scripts: the client closed it).
class StreamingServer {
public:
    struct Script {
        QByteArray head;
        QByteArray chunk;
        int pauseMs = 0;
        qint64 total = -1;
    };
    explicit StreamingServer(Script script) : script_(std::move(script))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            auto* request = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [request] { delete request; });
            QObject::connect(socket, &QTcpSocket::disconnected, [this] { closed_ = true; });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                const bool started = request->contains("\r\n\r\n");
                *request += socket->readAll();
                if (!started && request->contains("\r\n\r\n"))
                    answer(socket);
            });
        });
    }
    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()); }
    bool connectionClosed() const { return closed_; }
    qint64 sent() const { return sent_; }

private:
    void answer(QTcpSocket* socket)
    {
        socket->write(script_.head);
        if (script_.pauseMs > 0) {
            auto* trickle = new QTimer(socket);
            QObject::connect(trickle, &QTimer::timeout, socket, [this, socket] { send(socket); });
            trickle->start(script_.pauseMs);
            return;
        }
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
            if (socket->bytesToWrite() < 4 * script_.chunk.size())
                send(socket);
        });
        send(socket);
    }
    void send(QTcpSocket* socket)
    {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (script_.total >= 0 && sent_ >= script_.total) {
            socket->disconnectFromHost();
            return;
        }
        QByteArray chunk = script_.chunk;
        if (script_.total >= 0)
            chunk.truncate(script_.total - sent_);
        sent_ += socket->write(chunk);
    }

    Script script_;
    QTcpServer server_;
    bool closed_ = false;
    qint64 sent_ = 0;
};
