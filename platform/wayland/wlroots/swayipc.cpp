#include "swayipc.h"

#include <QElapsedTimer>

#include <cstring>

namespace {

constexpr char magic[] = "i3-ipc";
constexpr int magicSize = 6;
constexpr int headerSize = magicSize + 8;  // the magic, then length and type, native order
constexpr int answerTimeoutMs = 3000;

}  // namespace

bool SwayIpc::open(const QString& socketPath)
{
    socket_.connectToServer(socketPath);
    if (!socket_.waitForConnected(answerTimeoutMs))
        return false;
    connect(&socket_, &QLocalSocket::readyRead, this, &SwayIpc::readEvents);
    return true;
}

std::optional<SwayIpc::Frame> SwayIpc::takeFrame()
{
    if (buffer_.size() < headerSize)
        return std::nullopt;
    quint32 length = 0, type = 0;
    std::memcpy(&length, buffer_.constData() + magicSize, 4);
    std::memcpy(&type, buffer_.constData() + magicSize + 4, 4);
    if (buffer_.size() < headerSize + qsizetype(length))
        return std::nullopt;
    Frame frame{type, buffer_.mid(headerSize, length)};
    buffer_.remove(0, headerSize + length);
    return frame;
}

std::optional<QJsonDocument> SwayIpc::request(Message type, const QByteArray& payload)
{
    if (!connected())
        return std::nullopt;
    QByteArray message(magic, magicSize);
    const quint32 header[2] = {quint32(payload.size()), quint32(type)};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    message.append(payload);
    socket_.write(message);
    // While waiting, what arrives only gathers (the socket may signal inside the wait);
    // this loop hands it out in order.
    waiting_ = true;
    const auto answer = awaitAnswer(type);
    waiting_ = false;
    return answer;
}

std::optional<QJsonDocument> SwayIpc::awaitAnswer(quint32 type)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < answerTimeoutMs) {
        while (auto frame = takeFrame()) {
            if (frame->type == type)
                return QJsonDocument::fromJson(frame->payload);
            if (handler_)
                handler_(frame->type, QJsonDocument::fromJson(frame->payload));
        }
        if (!connected() || !socket_.waitForReadyRead(answerTimeoutMs - int(clock.elapsed())))
            break;
        buffer_ += socket_.readAll();
    }
    return std::nullopt;
}

void SwayIpc::readEvents()
{
    buffer_ += socket_.readAll();
    if (waiting_)
        return;
    while (auto frame = takeFrame())
        if (handler_)
            handler_(frame->type, QJsonDocument::fromJson(frame->payload));
}
