#include <System/CustomerDetailsIF.h>
#include <System/NoCloseProgressDialog.h>
#include <System/SupportFileUploader.h>

#include "HttpAnswerReader.h"

#include <Utils/DorvanAssert.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

namespace {

const QByteArray kCrLf("\r\n");

// What the connection may hold of the server's answer at a time, which nothing reads but its
// status.
const qint64 kAnswerBuffer = 4096;
// More answer than the support server ever gives: the post ends there.
const qint64 kAnswerLimit = 64 * 1024;

// The error a post ends with when its connection fails, as Qt's network access reports it.
QNetworkReply::NetworkError NetworkError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::NetworkError:
        return QNetworkReply::TemporaryNetworkFailureError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// The error of an HTTP answer that refuses the post, as Qt's network access reports it.
QNetworkReply::NetworkError HttpError(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::ProtocolFailure;
    }
}

QByteArray PartHeader(const QByteArray& name)
{
    return QByteArrayLiteral("Content-Disposition: form-data; name=\"") + name + '"';
}

// The file name goes into a quoted header parameter: characters outside Latin-1 become "?"
// (toLatin1 does that), and so do a quotation mark and line breaks, which would end the
// parameter or the header early.
QByteArray HeaderFileName(const QString& name)
{
    QByteArray latin1 = name.toLatin1();
    for (char& c : latin1)
        if (c == '"' || c == '\r' || c == '\n')
            c = '?';
    return latin1;
}

} // namespace

class SupportFileUploaderImpl
{
public:
    const CustomerDetailsIF* m_Details = nullptr;
    int m_SilenceTimeout = SupportFileUploader::DEFAULT_SILENCE_TIMEOUT;
    int m_PostDeadline = SupportFileUploader::DEFAULT_POST_DEADLINE;
    bool m_FailuresToLog = false;
    // The latest failed post of the upload running: its error and the network's own words;
    // code 0 when none has failed.
    int m_FailedError = 0;
    QString m_FailedReason;
    // Where the file of the upload running is kept.
    QString m_Location;
    QString m_FileFieldName = QStringLiteral("FileName");
    QUrl m_Target;
    NoCloseProgressDialog* m_Progress = nullptr;
    // The post in progress: whether it runs, its connection, and why it failed.
    bool m_Running = false;
    QTcpSocket* m_Connection = nullptr;
    QString m_PostReason;
    // The dialog is inside setValue, which processes events (a modal dialog's does): the post
    // may end in there, and the dialog must outlive the call.
    bool m_SettingProgress = false;
};

SupportFileUploader::SupportFileUploader(const QUrl& target, const CustomerDetailsIF* details, QObject* parent)
    : QObject(parent)
    , m_Impl(new SupportFileUploaderImpl)
{
    m_Impl->m_Details = details;
    m_Impl->m_Target = target;
}

SupportFileUploader::~SupportFileUploader() = default;

bool SupportFileUploader::SetFileFieldName(const QString& name)
{
    m_Impl->m_FileFieldName = name;
    return true;
}

QString SupportFileUploader::GetFileFieldName() const { return m_Impl->m_FileFieldName; }

void SupportFileUploader::SetSilenceTimeout(int milliseconds) { m_Impl->m_SilenceTimeout = milliseconds; }

void SupportFileUploader::SetPostDeadline(int milliseconds) { m_Impl->m_PostDeadline = milliseconds; }

void SupportFileUploader::SetFailuresToLog(bool toLog) { m_Impl->m_FailuresToLog = toLog; }

QByteArray SupportFileUploader::MakeBoundary(const QByteArray& content)
{
    QByteArray boundary;
    do {
        quint32 random[4];
        QRandomGenerator::system()->fillRange(random);
        boundary = QByteArrayLiteral("dorvanboundary") +
                   QByteArray(reinterpret_cast<const char*>(random), int(sizeof(random))).toHex();
    } while (content.contains(boundary));
    return boundary;
}

QByteArray SupportFileUploader::BuildBody(const QByteArray& boundary, const QString& fileName,
                                          const QByteArray* file) const
{
    QString texts[4];
    const CustomerDetailsIF* details = m_Impl->m_Details;
    if (details != nullptr && details->HasDetails()) {
        texts[0] = details->GetName();
        texts[1] = details->GetCompany();
        texts[2] = details->GetEmail();
        texts[3] = details->GetPhone();
    }
    static const char* const names[4] = {"CustomerName", "CustomerCompany", "CustomerEmail", "CustomerPhone"};

    const QByteArray delimiter = "--" + boundary;
    QByteArray body;
    body += delimiter + kCrLf;
    body += PartHeader("Application") + kCrLf + kCrLf;
    body += (QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()).toUtf8();
    body += kCrLf;
    for (int i = 0; i < 4; ++i) {
        body += delimiter + kCrLf + PartHeader(names[i]) + kCrLf + kCrLf;
        body += texts[i].toUtf8() + kCrLf;
    }
    if (file != nullptr) {
        body += delimiter + kCrLf;
        body += PartHeader(m_Impl->m_FileFieldName.toLatin1()) + "; filename=\"" + HeaderFileName(fileName) + '"';
        body += kCrLf + "Content-Type: application/octet-stream" + kCrLf + kCrLf;
        body += *file;
        body += kCrLf;
    }
    body += delimiter + "--" + kCrLf;
    return body;
}

bool SupportFileUploader::Upload(const QString& path)
{
    return Upload(QFileInfo(path).fileName(), QFileInfo(path).absoluteFilePath(), [&path](QByteArray* content) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *content = file.readAll();
        return true;
    });
}

bool SupportFileUploader::Upload(QIODevice& file, const QString& fileName, const QString& location)
{
    // Where the file stays when it could not be sent: as told, or the name it was opened
    // under.
    const auto* opened = qobject_cast<QFile*>(&file);
    QString kept = location;
    if (kept.isEmpty())
        kept = opened != nullptr && !opened->fileName().isEmpty() ? QFileInfo(opened->fileName()).absoluteFilePath()
                                                                  : fileName;
    return Upload(fileName, kept, [&file](QByteArray* content) {
        // The device as it is, whatever its name leads to by now.
        if (!file.isOpen() || !file.isReadable() || !file.seek(0))
            return false;
        *content = file.readAll();
        return true;
    });
}

bool SupportFileUploader::Upload(const QString& fileName, const QString& location,
                                 const std::function<bool(QByteArray*)>& readFile)
{
    qDebug("SUPPORT: Support file upload started...");
    m_Impl->m_FailedError = 0;
    m_Impl->m_FailedReason.clear();
    m_Impl->m_Location = location;
    QByteArray boundary = MakeBoundary(QByteArray());
    for (int number = 0; number < 3; ++number) {
        QByteArray body;
        if (number < 2) {
            QThread::msleep(50);
            body = BuildBody(boundary, QString(), nullptr);
        } else {
            QByteArray content;
            if (!DorvanAssert(readFile(&content), QStringLiteral("Upload()"), QStringLiteral("Failed to open support file")))
                return false;
            if (content.contains(boundary))
                boundary = MakeBoundary(content);
            body = BuildBody(boundary, fileName, &content);
        }
        Post(number, body, boundary);
    }
    if (m_Impl->m_FailedError != 0 && !m_Impl->m_FailuresToLog)
        ShowFailure();
    qDebug("SUPPORT: Done.");
    return true;
}

QString SupportFileUploader::FailureText(int error)
{
    return tr("The file upload has failed (error %1). ").arg(error) + tr("Please contact Dorvan for technical support. ") +
           tr("This might be caused by the Internet being unavailable or not correctly setup in the "
              "application settings.");
}

QString SupportFileUploader::FailureMessage(bool oneLine) const
{
    // The box sets the reason and the place apart in paragraphs; the log has them on one line,
    // each a sentence, and leaves out a place it was not given.
    const QString gap = oneLine ? QStringLiteral(" ") : QStringLiteral("\n\n");
    QString text = FailureText(m_Impl->m_FailedError);
    const QString& reason = m_Impl->m_FailedReason;
    if (!reason.isEmpty()) {
        const bool ended = reason.endsWith(QLatin1Char('.')) || reason.endsWith(QLatin1Char('!')) ||
                           reason.endsWith(QLatin1Char('?'));
        text += gap + tr("The network said: %1").arg(reason) + (oneLine && !ended ? QStringLiteral(".") : QString());
    }
    if (!oneLine || !m_Impl->m_Location.isEmpty())
        text += gap + tr("The file is kept at %1").arg(QDir::toNativeSeparators(m_Impl->m_Location));
    return text;
}

void SupportFileUploader::ShowFailure()
{
    // One box for the upload, however many of its posts failed: they failed the same way.
    QMessageBox box(QMessageBox::Critical, tr("Upload failed"), FailureMessage(false), QMessageBox::Ok, nullptr,
                    Qt::WindowStaysOnTopHint);
    box.exec();
}

bool SupportFileUploader::Post(int, const QByteArray& body, const QByteArray& boundary)
{
    delete m_Impl->m_Progress;
    m_Impl->m_Progress = new NoCloseProgressDialog(tr("Uploading file..."), QString(), 0, 100, nullptr,
                                                   Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    m_Impl->m_Progress->setCancelButton(nullptr);
    m_Impl->m_Progress->setModal(true);
    m_Impl->m_Progress->setMaximum(100);
    m_Impl->m_Progress->show();

    // The post goes over a connection of its own rather than through Qt's network access,
    // whose network thread reads an answer without end into memory faster than any read
    // buffer or abort can stop it: here the answer is read on this thread, a few kB at a
    // time, and reading stops when the post ends. One connection per post, closed after it.
    const QUrl& target = m_Impl->m_Target;
    const bool secure = target.scheme() == QLatin1String("https");
    std::unique_ptr<QTcpSocket> socket(secure ? new QSslSocket : new QTcpSocket);
    socket->setReadBufferSize(kAnswerBuffer);
    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (target.hasQuery())
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray head = "POST " + path + " HTTP/1.1" + kCrLf + "Host: " +
                            target.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() + kCrLf +
                            "Content-Type: multipart/form-data; boundary=" + boundary + kCrLf +
                            "Content-Length: " + QByteArray::number(body.size()) + kCrLf +
                            "Connection: close" + kCrLf + "User-Agent: Mozilla/5.0" + kCrLf + kCrLf;

    HttpAnswerReader answer;
    m_Impl->m_Running = true;
    // A server that takes the post and never answers would hold the crash handling, behind a
    // dialog that cannot be closed, for ever: the post ends after this long without a byte
    // going either way.
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(m_Impl->m_SilenceTimeout);
    // The silence timeout alone lets a server that trickles a byte now and then hold the post
    // for ever: each post also ends at a deadline of its own, so the whole upload is bounded.
    QTimer deadline;
    deadline.setSingleShot(true);
    const auto timeOut = [this] { EndPost(QNetworkReply::TimeoutError, tr("The server did not finish its answer in time.")); };
    connect(&silence, &QTimer::timeout, this, timeOut);
    connect(&deadline, &QTimer::timeout, this, timeOut);

    QTcpSocket* connection = socket.get();
    const auto send = [connection, &head, &body, &silence] {
        silence.start();
        connection->write(head);
        connection->write(body);
    };
    if (secure)
        connect(static_cast<QSslSocket*>(connection), &QSslSocket::encrypted, this, send);
    else
        connect(connection, &QTcpSocket::connected, this, send);
    connect(connection, &QTcpSocket::bytesWritten, this, [this, connection, &body, &silence](qint64) {
        silence.start();
        // What is still to be written is the body's end, after the head.
        OnUploadProgress(qBound<qint64>(0, body.size() - connection->bytesToWrite(), body.size()), body.size());
    });
    // Reads and drops what has arrived of the answer, and ends the post where the answer ends.
    const auto readAnswer = [this, connection, &answer, &silence, &target] {
        char sink[kAnswerBuffer];
        qint64 size;
        while (m_Impl->m_Running && (size = connection->read(sink, sizeof(sink))) > 0) {
            silence.start();
            answer.Feed(sink, size);
            OnDownloadProgress(answer.BytesTaken(), -1);
            if (!m_Impl->m_Running)
                return;
            if (answer.IsBroken()) {
                EndPost(QNetworkReply::ProtocolFailure, tr("The server's answer is not HTTP."));
            } else if (answer.IsComplete()) {
                EndAnswered(answer, target);
            }
        }
    };
    connect(connection, &QTcpSocket::readyRead, this, readAnswer);
    connect(connection, &QTcpSocket::errorOccurred, this,
            [this, connection, &answer, &target, readAnswer](QAbstractSocket::SocketError error) {
                if (!m_Impl->m_Running)
                    return;
                if (error == QAbstractSocket::RemoteHostClosedError) {
                    // What arrived just before the close is still to be read; it may complete
                    // an answer that runs until the close.
                    readAnswer();
                    if (!m_Impl->m_Running)
                        return;
                    if (answer.EndsAtClose()) {
                        EndAnswered(answer, target);
                        return;
                    }
                }
                // Qt's network access words a close before the answer's end so; the user saw
                // these words before.
                EndPost(NetworkError(error), error == QAbstractSocket::RemoteHostClosedError
                                                 ? tr("Connection closed")
                                                 : connection->errorString());
            });

    m_Impl->m_Connection = connection;
    deadline.start(m_Impl->m_PostDeadline);
    silence.start();
    const quint16 port = quint16(target.port(secure ? 443 : 80));
    if (secure)
        static_cast<QSslSocket*>(connection)->connectToHostEncrypted(target.host(), port);
    else if (target.scheme() == QLatin1String("http"))
        connection->connectToHost(target.host(), port);
    else
        EndPost(QNetworkReply::ProtocolUnknownError, tr("Protocol \"%1\" is unknown").arg(target.scheme()));

    // Waits for events rather than spinning: the connection advances through them. The
    // deadline is also looked at between them: an answer that floods the event loop may keep
    // its timer from ever being served.
    QElapsedTimer clock;
    clock.start();
    while (m_Impl->m_Running) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (m_Impl->m_Running && clock.hasExpired(m_Impl->m_PostDeadline))
            timeOut();
    }
    m_Impl->m_Connection = nullptr;
    // Nothing of the connection reaches this post's handlers, which use its locals, any more.
    disconnect(connection, nullptr, this, nullptr);
    return true;
}

void SupportFileUploader::EndAnswered(const HttpAnswerReader& answer, const QUrl& target)
{
    const int status = answer.Status();
    if (status >= 200 && status < 300) {
        EndPost(QNetworkReply::NoError, QString());
    } else if (status >= 300 && status < 400) {
        // The file did not arrive where it was sent: a failure like any other, not a success.
        // A redirect is never followed: the dump goes nowhere but the target.
        EndPost(QNetworkReply::UnknownServerError,
                tr("The server sent the file elsewhere (HTTP %1), where it is not sent.").arg(status));
    } else {
        EndPost(HttpError(status), tr("Error transferring %1 - server replied: %2")
                                       .arg(target.toString(), QString::fromLatin1(answer.ReasonPhrase())));
    }
}

void SupportFileUploader::EndPost(QNetworkReply::NetworkError error, const QString& reason)
{
    if (!m_Impl->m_Running)
        return;
    m_Impl->m_Running = false;
    if (m_Impl->m_Connection != nullptr)
        m_Impl->m_Connection->abort();
    if (error != QNetworkReply::NoError) {
        m_Impl->m_PostReason = reason;
        OnUploadError(error);
    }
    OnUploadFinished();
}

void SupportFileUploader::OnUploadFinished()
{
    if (m_Impl->m_Progress == nullptr)
        return;
    m_Impl->m_Progress->hide();
    if (m_Impl->m_SettingProgress)
        m_Impl->m_Progress->deleteLater();
    else
        delete m_Impl->m_Progress;
    m_Impl->m_Progress = nullptr;
}

void SupportFileUploader::OnUploadError(QNetworkReply::NetworkError _error)
{
    m_Impl->m_FailedError = int(_error);
    m_Impl->m_FailedReason = m_Impl->m_PostReason;
    // Every post's failure is logged, with what the box says, on one line: a log may be all
    // there is to read when nobody was there to see a box. The user is told once, when the
    // upload has ended.
    qWarning("SUPPORT: %s", qUtf8Printable(FailureMessage(true)));
}

void SupportFileUploader::OnUploadProgress(qint64 _done, qint64 _total)
{
    // An unknown (negative) or zero total gives no value inside the dialog's range.
    if (m_Impl->m_Progress == nullptr || _total <= 0)
        return;
    const bool nested = m_Impl->m_SettingProgress;
    m_Impl->m_SettingProgress = true;
    m_Impl->m_Progress->setValue(int(double(_done) / double(_total) * 100.0));
    m_Impl->m_SettingProgress = nested;
}

void SupportFileUploader::OnDownloadProgress(qint64 _bytesReceived, qint64)
{
    // More answer than the support server ever gives: the post ends there, whatever follows.
    if (_bytesReceived > kAnswerLimit)
        EndPost(QNetworkReply::UnknownContentError, tr("The server's answer did not end; it was not read further."));
}

} // namespace system
} // namespace kel
} // namespace dorvan
