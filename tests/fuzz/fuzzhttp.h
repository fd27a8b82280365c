#pragma once
// A loopback HTTP port for the targets that read an answer through the network
// layer: every connection gets `answer` as its raw bytes (status line, headers and
// body, whatever they are) once the request has come, and is then closed. It lives
// in the target's thread and answers while the code under test waits in an event loop.

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace vsc::fuzz {

class OneAnswerServer : public QTcpServer {
public:
    OneAnswerServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_request += s->readAll();
                    if (!m_request.contains("\r\n\r\n") || s->property("answered").toBool()) return;
                    s->setProperty("answered", true);
                    s->write(m_answer);
                    s->disconnectFromHost();
                });
            }
        });
    }
    void setAnswer(const QByteArray& answer) {
        m_answer = answer;
        m_request.clear();
    }
    quint16 port() const { return serverPort(); }

private:
    QByteArray m_answer;
    QByteArray m_request;
};

}  // namespace vsc::fuzz
