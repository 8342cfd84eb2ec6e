#pragma once

// Runs upload_server.py on 127.0.0.1 for a test and reads what it received.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QUrl>

namespace quortest {

class UploadServer
{
public:
    // Starts the server; it stops by itself after `posts` requests.
    explicit UploadServer(int posts = 3);
    ~UploadServer();

    bool IsRunning() const { return m_Port != 0; }
    QUrl Address() const;
    // The requests received so far, waiting up to `timeoutMs` until `count` have arrived.
    QList<QJsonObject> Requests(int count, int timeoutMs = 30000);

private:
    QProcess m_Process;
    int m_Port = 0;
    QByteArray m_Pending;
    QList<QJsonObject> m_Requests;
};

// The payload of a part of a request, decoded from hex.
QByteArray PartPayload(const QJsonObject& part);

} // namespace quortest
