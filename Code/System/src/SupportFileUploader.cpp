#include <System/CustomerDetailsIF.h>
#include <System/NoCloseProgressDialog.h>
#include <System/SupportFileUploader.h>

#include <Utils/DorvanAssert.h>

#include <QCoreApplication>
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
    return Upload(QFileInfo(path).fileName(), [&path](QByteArray* content) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *content = file.readAll();
        return true;
    });
}

bool SupportFileUploader::Upload(QIODevice& file, const QString& fileName)
{
    return Upload(fileName, [&file](QByteArray* content) {
        // The device as it is, whatever its name leads to by now.
        if (!file.isOpen() || !file.isReadable() || !file.seek(0))
            return false;
        *content = file.readAll();
        return true;
    });
}

bool SupportFileUploader::Upload(const QString& fileName, const std::function<bool(QByteArray*)>& readFile)
{
    qDebug("SUPPORT: Support file upload started...");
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
    qDebug("SUPPORT: Done.");
    return true;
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

    // Waits for events rather than spinning: the reply advances through them.
    while (reply->isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The file did not arrive where it was sent: a failure like any other, not a success.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 300 && status < 400)
        OnUploadError(QNetworkReply::UnknownServerError);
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
    // Nothing else cancels a post: a cancelled one ran out of its silence timeout or its deadline.
    if (_error == QNetworkReply::OperationCanceledError)
        _error = QNetworkReply::TimeoutError;
    const QString text = tr("The file upload has failed (error %1). ").arg(int(_error)) +
                         tr("Please contact Dorvan for technical support. ") +
                         tr("This might be caused by the Internet being unavailable or not correctly setup in the "
                            "application settings.");
    if (m_Impl->m_FailuresToLog) {
        qWarning("SUPPORT: %s", qUtf8Printable(text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, tr("Upload failed"), text, QMessageBox::Ok, nullptr, Qt::WindowStaysOnTopHint);
    box.exec();
}

void SupportFileUploader::OnUploadProgress(qint64 _done, qint64 _total)
{
    // An unknown (negative) or zero total gives no value inside the dialog's range.
    if (m_Impl->m_Progress == nullptr || _total <= 0)
        return;
    m_Impl->m_Progress->setValue(int(double(_done) / double(_total) * 100.0));
}

void SupportFileUploader::OnDownloadProgress(qint64 _bytesReceived, qint64 _bytesTotal)
{
    if (_bytesReceived != _bytesTotal)
        return;
    if (auto* reply = qobject_cast<QNetworkReply*>(sender()))
        reply->readAll();
}

} // namespace system
} // namespace kel
} // namespace dorvan
