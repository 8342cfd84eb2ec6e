#pragma once

#include <System/SystemExport.h>

#include <QNetworkReply>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;

namespace dorvan {
namespace kel {
namespace system {

class CustomerDetailsIF;
class HttpAnswerReader;
class SupportFileUploaderImpl;

// Sends one file to the maker's support server as a multipart/form-data POST (RFC 7578),
// with the program's name and version and the customer's details. Upload makes three posts
// of the same form, the first two without the file; it shows each post's progress in a
// dialog the user cannot close and, at the end, a failure in one message box; it holds the calling
// thread, processing its events, until the last post has ended.
//
// The parts: "Application" ("<application name> <version>"), "CustomerName",
// "CustomerCompany", "CustomerEmail", "CustomerPhone" (UTF-8, empty without details) and, in
// the last post, the file under the file field name with its name as "filename" (Latin-1,
// other characters as "?") and the type application/octet-stream. The boundary is drawn at
// random for every upload and never occurs in the file.
class SYSTEM_EXPORT SupportFileUploader : public QObject
{
    Q_OBJECT

public:
    // `details` may be null (the customer parts are then empty); it is not owned.
    SupportFileUploader(const QUrl& target, const CustomerDetailsIF* details, QObject* parent = nullptr);
    ~SupportFileUploader() override;

    bool SetFileFieldName(const QString& name);
    QString GetFileFieldName() const;

    // A post ends as failed (error 4, a time-out) when nothing has gone either way for this
    // long: 30 seconds unless set.
    static const int DEFAULT_SILENCE_TIMEOUT = 30000;
    void SetSilenceTimeout(int milliseconds);
    // A post ends as failed (error 4) at the latest this long after it started, however its
    // bytes trickle: 40 seconds unless set, so the three posts of an upload end within two
    // minutes.
    static const int DEFAULT_POST_DEADLINE = 40000;
    void SetPostDeadline(int milliseconds);
    // Every failed post is logged as a warning that says how it failed (the network's words)
    // and where the file is kept. Unless this is set, an upload of which a post failed then
    // ends with one message box that says the same; with true there is no box: for an upload
    // that nobody is there to answer.
    void SetFailuresToLog(bool toLog);

    // False only when the file cannot be opened (after the two posts without it); a post that
    // fails on the network, runs out of time or is answered with a redirect (which is never
    // followed) is reported and does not change the result. The server's answer is read and
    // dropped as it arrives; none of it is kept.
    bool Upload(const QString& path);
    // The same with a file already open for reading, sent from its start under `fileName`;
    // its name is never opened again. `location` is where the file is kept, for the failure
    // messages; when empty, the name a QFile was opened under (a file opened from a
    // descriptor has none: then `fileName` alone).
    bool Upload(QIODevice& file, const QString& fileName, const QString& location = QString());

    // The request body of one post; `file` is null for the posts without the file.
    QByteArray BuildBody(const QByteArray& boundary, const QString& fileName, const QByteArray* file) const;
    // A boundary of "dorvanboundary" and 32 random hexadecimal digits that does not occur in
    // `content`.
    static QByteArray MakeBoundary(const QByteArray& content);

protected slots:
    void OnUploadFinished();
    void OnUploadError(QNetworkReply::NetworkError _error);
    void OnUploadProgress(qint64 _done, qint64 _total);
    void OnDownloadProgress(qint64 _bytesReceived, qint64 _bytesTotal);

private:
    // The text that begins a failed post's warning and the failure box.
    static QString FailureText(int error);
    // `location` names where the file stays, for the failure box.
    bool Upload(const QString& fileName, const QString& location, const std::function<bool(QByteArray*)>& readFile);
    void ShowFailure();
    // What failed, what the network said and where the file is kept: in paragraphs for the box,
    // on one line for the log.
    QString FailureMessage(bool oneLine) const;
    bool Post(int number, const QByteArray& body, const QByteArray& boundary);
    // Ends the post in progress by its complete answer's status.
    void EndAnswered(const HttpAnswerReader& answer, const QUrl& target);
    // Ends the post in progress, closing its connection: with NoError as a success, otherwise
    // as a failure for `reason`. Once a post has ended, nothing ends it again.
    void EndPost(QNetworkReply::NetworkError error, const QString& reason);

    std::unique_ptr<SupportFileUploaderImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
