#pragma once

// A fake picture server on 127.0.0.1 that runs on the test's thread (its event loop): it serves
// pictures by path and holds the requests of other paths (the connection accepted and the request
// read, never answered) until the test drops them. It counts the connections of each path still
// open, so a test sees the client give one up.
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <stdexcept>
#include <string>

namespace rz::test {

class PictureServer {
public:
    PictureServer() {
        if (!_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("the fake picture server could not listen on 127.0.0.1");
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (auto* socket = _server.nextPendingConnection()) Accept(socket);
        });
    }
    ~PictureServer() {
        _server.close();
        // Before the counts go: a socket destroyed with the server would report its end to them.
        for (auto* socket : _server.findChildren<QTcpSocket*>()) {
            QObject::disconnect(socket, nullptr, nullptr, nullptr);
            delete socket;
        }
    }
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    // Answers the path with the bytes; any path not served is held.
    void Serve(const QString& path, const QByteArray& bytes) { _served[path] = bytes; }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }
    // Requests of the path received, and their connections still open.
    int Asked(const QString& path) const { return Count(_asked, path); }
    int Open(const QString& path) const { return Count(_open, path); }
    // Closes the held connections of the path without an answer.
    void Drop(const QString& path) {
        for (auto* socket : _server.findChildren<QTcpSocket*>())
            if (socket->property("path").toString() == path) socket->abort();
    }

private:
    static int Count(const std::map<QString, int>& counts, const QString& path) {
        auto it = counts.find(path);
        return it == counts.end() ? 0 : it->second;
    }
    void Accept(QTcpSocket* socket) {
        socket->setParent(&_server);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            auto head = socket->property("head").toByteArray() + socket->readAll();
            socket->setProperty("head", head);
            if (socket->property("path").isValid() || !head.contains("\r\n\r\n")) return;
            // "GET /path?query HTTP/1.1"
            auto target = head.left(head.indexOf("\r\n")).split(' ').value(1);
            auto path = QString::fromLatin1(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
            socket->setProperty("path", path);
            ++_asked[path];
            ++_open[path];
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, path] {
                --_open[path];
                socket->deleteLater();
            });
            auto served = _served.find(path);
            if (served == _served.end()) return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(served->second.size()) + "\r\n\r\n" + served->second);
            socket->disconnectFromHost();
        });
    }

    QTcpServer _server;
    std::map<QString, QByteArray> _served;
    std::map<QString, int> _asked, _open;
};

}  // namespace rz::test
