/*
 * Starts a Python script as a child process and reads its standard output line by line. The
 * constructor blocks until a first line such as "port 40123" gives the port; Requests parses later
 * lines as JSON. Both share m_Pending, which carries unfinished lines between reads.
 */
#include "UploadServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

namespace quortest {

UploadServer::UploadServer(int posts)
{
    m_Process.setProcessChannelMode(QProcess::SeparateChannels);
    m_Process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(UPLOAD_SERVER_SCRIPT), QStringLiteral("--posts"), QString::number(posts)});
    if (!m_Process.waitForStarted(10000))
        return;
    QElapsedTimer timer;
    timer.start();
    while (!m_Pending.contains('\n') && timer.elapsed() < 20000 && m_Process.state() == QProcess::Running) {
        m_Process.waitForReadyRead(500);
        m_Pending += m_Process.readAllStandardOutput();
    }
    const int end = m_Pending.indexOf('\n');
    // The port stays 0, so IsRunning() is false.
    if (end < 0)
        return;
    const QByteArray first = m_Pending.left(end);
    // Bytes after the port line stay for Requests.
    m_Pending.remove(0, end + 1);
    if (first.startsWith("port "))
        m_Port = first.mid(5).toInt();
}

UploadServer::~UploadServer()
{
    if (m_Process.state() != QProcess::NotRunning) {
        m_Process.kill();
        m_Process.waitForFinished(5000);
    }
}

QUrl UploadServer::Address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/Support/UploadCrashReport.php").arg(m_Port));
}

QList<QJsonObject> UploadServer::Requests(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        m_Pending += m_Process.readAllStandardOutput();
        int end;
        while ((end = m_Pending.indexOf('\n')) >= 0) {
            // A line that is not a JSON object still counts, as an empty object.
            m_Requests.append(QJsonDocument::fromJson(m_Pending.left(end)).object());
            m_Pending.remove(0, end + 1);
        }
        // The count covers all requests since the start, not just this call's.
        if (m_Requests.size() >= count || timer.elapsed() > timeoutMs)
            break;
        if (m_Process.state() == QProcess::NotRunning) {
            // Output may have arrived between the read above and the exit, so read once more
            // before giving up.
            m_Pending += m_Process.readAllStandardOutput();
            if (!m_Pending.contains('\n'))
                break;
            continue;
        }
        m_Process.waitForReadyRead(200);
    }
    return m_Requests;
}

QByteArray PartPayload(const QJsonObject& part)
{
    return QByteArray::fromHex(part.value(QStringLiteral("payload")).toString().toLatin1());
}

} // namespace quortest
