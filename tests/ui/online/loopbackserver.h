#pragma once
// Test helpers: the server variable set for one scope, and a small HTTP server on loopback.

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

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

