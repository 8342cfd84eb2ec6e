#include <System/CustomerDetailsIF.h>
#include <System/NoCloseProgressDialog.h>
#include <System/SupportFileUploader.h>

#include <Utils/DorvanAssert.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

namespace {

const QByteArray kCrLf("\r\n");

// What the reply may hold of the server's answer, which nothing reads but its status.
const qint64 kAnswerBuffer = 4096;
// More answer than the support server ever gives: the post ends there. Qt's network thread
// reads ahead of any read buffer, so an answer without end is cut short rather than drained.
const qint64 kAnswerLimit = 64 * 1024;

// Marks a reply whose answer was cut short.
const char* const kAnswerCut = "answerCut";

// Reads and drops what the reply holds of the answer.
void DiscardAnswer(QNetworkReply* reply)
{
    char sink[kAnswerBuffer];
    while (reply->read(sink, sizeof(sink)) > 0) {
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
    QString m_FileFieldName = QStringLiteral("FileName");
    QUrl m_Target;
    NoCloseProgressDialog* m_Progress = nullptr;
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

bool SupportFileUploader::Upload(QIODevice& file, const QString& fileName)
{
    // Where the file stays when it could not be sent: the name it was opened under.
    const auto* opened = qobject_cast<QFile*>(&file);
    const QString location = opened != nullptr ? QFileInfo(opened->fileName()).absoluteFilePath() : fileName;
    return Upload(fileName, location, [&file](QByteArray* content) {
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
        ShowFailure(location);
    qDebug("SUPPORT: Done.");
    return true;
}

QString SupportFileUploader::FailureText(int error)
{
    return tr("The file upload has failed (error %1). ").arg(error) + tr("Please contact Dorvan for technical support. ") +
           tr("This might be caused by the Internet being unavailable or not correctly setup in the "
              "application settings.");
}

void SupportFileUploader::ShowFailure(const QString& location)
{
    // One box for the upload, however many of its posts failed: they failed the same way.
    QString text = FailureText(m_Impl->m_FailedError);
    if (!m_Impl->m_FailedReason.isEmpty())
        text += QStringLiteral("\n\n") + tr("The network said: %1").arg(m_Impl->m_FailedReason);
    text += QStringLiteral("\n\n") + tr("The file is kept at %1").arg(QDir::toNativeSeparators(location));
    QMessageBox box(QMessageBox::Critical, tr("Upload failed"), text, QMessageBox::Ok, nullptr, Qt::WindowStaysOnTopHint);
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

    QNetworkRequest request(m_Impl->m_Target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + boundary);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // A server that takes the post and never answers would hold the crash handling, behind a
    // dialog that cannot be closed, for ever: the post ends after this long without a byte
    // going either way. A redirect is never followed: the dump goes nowhere but the target.
    request.setTransferTimeout(m_Impl->m_SilenceTimeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    auto* manager = new QNetworkAccessManager;
    QNetworkReply* reply = manager->post(request, body);
    reply->setReadBufferSize(kAnswerBuffer);
    connect(reply, &QIODevice::readyRead, reply, [reply] { DiscardAnswer(reply); });
    // The silence timeout alone lets a server that trickles a byte now and then hold the post
    // for ever: each post also ends at a deadline of its own, so the whole upload is bounded.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(m_Impl->m_PostDeadline);
    connect(reply, &QNetworkReply::finished, this, &SupportFileUploader::OnUploadFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &SupportFileUploader::OnUploadError);
    connect(reply, &QNetworkReply::uploadProgress, this, &SupportFileUploader::OnUploadProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, &SupportFileUploader::OnDownloadProgress);

    // Waits for events rather than spinning: the reply advances through them. The deadline is
    // also looked at between them: an answer that floods the event loop may keep its timer
    // from ever being served.
    QElapsedTimer clock;
    clock.start();
    while (reply->isRunning()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (reply->isRunning() && clock.hasExpired(m_Impl->m_PostDeadline))
            reply->abort();
    }
    // The file did not arrive where it was sent: a failure like any other, not a success.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 300 && status < 400) {
        OnUploadError(QNetworkReply::UnknownServerError);
        m_Impl->m_FailedReason = tr("The server sent the file elsewhere (HTTP %1), where it is not sent.").arg(status);
    }
    delete manager;
    return true;
}

void SupportFileUploader::OnUploadFinished()
{
    if (m_Impl->m_Progress == nullptr)
        return;
    m_Impl->m_Progress->hide();
    delete m_Impl->m_Progress;
    m_Impl->m_Progress = nullptr;
}

void SupportFileUploader::OnUploadError(QNetworkReply::NetworkError _error)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // A post is cancelled when its answer runs past any real one, or when it ran out of its
    // silence timeout or its deadline.
    if (_error == QNetworkReply::OperationCanceledError && reply != nullptr && reply->property(kAnswerCut).toBool()) {
        m_Impl->m_FailedError = int(QNetworkReply::UnknownContentError);
        m_Impl->m_FailedReason = tr("The server's answer did not end; it was not read further.");
        qWarning("SUPPORT: %s", qUtf8Printable(FailureText(m_Impl->m_FailedError)));
        return;
    }
    const bool timedOut = _error == QNetworkReply::OperationCanceledError;
    if (timedOut)
        _error = QNetworkReply::TimeoutError;
    m_Impl->m_FailedError = int(_error);
    m_Impl->m_FailedReason = timedOut ? tr("The server did not finish its answer in time.")
                             : reply != nullptr ? reply->errorString()
                                                : QString();
    // Every post's failure is logged; the user is told once, when the upload has ended.
    qWarning("SUPPORT: %s", qUtf8Printable(FailureText(int(_error))));
}

void SupportFileUploader::OnUploadProgress(qint64 _done, qint64 _total)
{
    // An unknown (negative) or zero total gives no value inside the dialog's range.
    if (m_Impl->m_Progress == nullptr || _total <= 0)
        return;
    m_Impl->m_Progress->setValue(int(double(_done) / double(_total) * 100.0));
}

void SupportFileUploader::OnDownloadProgress(qint64 _bytesReceived, qint64)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr)
        return;
    DiscardAnswer(reply);
    if (_bytesReceived > kAnswerLimit && reply->isRunning() && !reply->property(kAnswerCut).toBool()) {
        reply->setProperty(kAnswerCut, true);
        reply->abort();
    }
}

} // namespace system
} // namespace kel
} // namespace dorvan
