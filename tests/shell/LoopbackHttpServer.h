// A tiny HTTP server on 127.0.0.1 inside the test process: each path answers
// with a fixed status and body, or never answers at all. Requests are recorded.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace kvtest {

// Each accepted socket is parented to the server object, so it lives until the server goes. A
// request is read only as far as its request line, which picks the route by path.
class LoopbackHttpServer : public QObject {
public:
  struct Route {
    QByteArray status = "200 OK";
    QByteArray body;
    // The socket stays open with nothing written, so a client waits until its own timeout.
    bool hang = false; // accept the request and answer nothing
  };

  LoopbackHttpServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal can stand for several sockets, so the loop drains every pending
      // connection.
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
      }
    });
    // Port 0 lets the system choose a free port, which host() reads back. If listening fails,
    // isListening() is false.
    listening_ = server_.listen(QHostAddress::LocalHost, 0);
  }

  bool isListening() const { return listening_; }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
  void route(const QByteArray &path, Route r) { routes_[path] = std::move(r); }
  const QList<QByteArray> &requests() const { return requests_; }

private:
  void onRead(QTcpSocket *socket) {
    QByteArray &buffer = buffers_[socket];
    buffer += socket->readAll();
    // Data may arrive in pieces, so it is gathered per socket until the blank line that ends the
    // headers. Any body is ignored.
    if (!buffer.contains("\r\n\r\n")) {
      return;
    }
    const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    // Example: "GET /versions.txt HTTP/1.1" splits into three parts, giving the path
    // "/versions.txt". A line with no space gives an empty path.
    const QByteArray path = parts.size() >= 2 ? parts[1] : QByteArray();
    requests_.append(requestLine);
    buffers_.remove(socket);
    const auto it = routes_.constFind(path);
    // A path with no route gets a 404 with a short body.
    const Route r = it != routes_.constEnd() ? *it : Route{"404 Not Found", "no such file", false};
    if (r.hang) {
      return;
    }
    QByteArray answer = "HTTP/1.1 " + r.status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
    socket->write(answer);
    // "Connection: close" and the disconnect let a client read the answer to its end.
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  bool listening_ = false;
  QMap<QByteArray, Route> routes_;
  QMap<QTcpSocket *, QByteArray> buffers_;
  QList<QByteArray> requests_;
};

} // namespace kvtest
