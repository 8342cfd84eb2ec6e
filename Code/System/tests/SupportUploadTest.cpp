// The support upload against a local stand-in server on 127.0.0.1, whose requests Python's
// email parser takes apart; and the exact body of one post, written out by hand.
#include "ModalAnswerer.h"
#include "QtPrinters.h"
#include "UploadServer.h"

#include <System/CustomerDetailsIF.h>
#include <System/SupportFileUploader.h>
#include <System/SupportSettings.h>

#include <LogCapture.h>
#include <ProcessMemory.h>
#include <TestEnvironment.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using dorvan::kel::system::CustomerDetailsIF;
using dorvan::kel::system::SupportFileUploader;
using quortest::PartPayload;
using quortest::UploadServer;

namespace {

// The values are chosen to show encoding mistakes: the first name's last letter exists in Latin-1
// but the first letter of the surname does not, and the ampersand, the plus sign and the blanks
// would change under HTML or URL escaping.
class FixedDetails : public CustomerDetailsIF
{
public:
    bool HasDetails() const override { return true; }
    QString GetName() const override { return QStringLiteral("Zo\u00eb \u0141ukasz"); }
    QString GetCompany() const override { return QStringLiteral("Forestry & Co"); }
    QString GetEmail() const override { return QStringLiteral("zoe@example.org"); }
    QString GetPhone() const override { return QStringLiteral("+1 555 0100"); }
};

// Overwrites an older file of that name. The QFile closes as the function returns, so the content
// is on disk in full before an uploader opens the path. The caller picks the name because the
// upload sends it along.
QString WriteTempFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

// A field name that occurs twice keeps only its last part, so the size of the map counts distinct
// names. A request without parts gives an empty map.
QMap<QString, QJsonObject> PartsByName(const QJsonObject& request)
{
    QMap<QString, QJsonObject> parts;
    for (const QJsonValue& value : request.value(QStringLiteral("parts")).toArray())
        parts.insert(value.toObject().value(QStringLiteral("name")).toString(), value.toObject());
    return parts;
}

class SupportUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These two values make up the Application part of each post: "Quor 6.0.26307".
        QCoreApplication::setApplicationName(QStringLiteral("Quor"));
        QCoreApplication::setApplicationVersion(QStringLiteral("6.0.26307"));
    }
};

TEST_F(SupportUploadTest, ThreePostsOfOneFormTheLastWithTheFileIntact)
{
    UploadServer server;
    ASSERT_TRUE(server.IsRunning());
    // The fixed boundary text, CRLFs and every byte value: the file must arrive unchanged.
    QByteArray content("--dorvanboundary\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n--dorvanboundary--\r\n");
    // Adds each byte from 0 to 255 once, so that code which stops at a zero byte or converts the
    // content as text would change it.
    for (int i = 0; i < 256; ++i)
        content.append(char(i));
    const QString path = WriteTempFile(QStringLiteral("Quor_run_20210303140509042.dmp"), content);

    const FixedDetails details;
    SupportFileUploader uploader(server.Address(), &details);
    // The default field name; it is replaced before Upload because the name goes into the body of
    // the post.
    EXPECT_EQ(uploader.GetFileFieldName(), QStringLiteral("FileName"));
    EXPECT_TRUE(uploader.SetFileFieldName(QStringLiteral("CrashReportFile")));
    int boxes = 0;
    int progressDialogs = 0;
    // A message box is accepted at once, since a modal box that nobody answers would keep Upload
    // from returning. It is also counted, as a successful upload must not show one.
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++boxes;
            box->accept();
        } else if (qobject_cast<QProgressDialog*>(modal)) {
            ++progressDialogs;
        }
    });
    EXPECT_TRUE(uploader.Upload(path));
    EXPECT_EQ(boxes, 0) << "an error box was shown";

    const QList<QJsonObject> requests = server.Requests(3);
    // An assertion that stops the test, because the loop and the file check below index the list
    // up to 2.
    ASSERT_EQ(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject& request = requests[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(request.value(QStringLiteral("path")).toString(), QStringLiteral("/Support/UploadCrashReport.php"));
        EXPECT_TRUE(request.value(QStringLiteral("multipart")).toBool());
        // The parser's own list of what it found malformed in the request.
        EXPECT_TRUE(request.value(QStringLiteral("defects")).toArray().isEmpty());
        const QString boundary = request.value(QStringLiteral("boundary")).toString();
        EXPECT_TRUE(boundary.startsWith(QStringLiteral("dorvanboundary")));
        // The prefix has 14 characters, so more than 30 are asked for: at least 17 must follow the
        // prefix.
        EXPECT_GT(boundary.size(), int(qstrlen("dorvanboundary")) + 16) << "the boundary is not drawn at random";
        EXPECT_EQ(request.value(QStringLiteral("content_type")).toString(),
                  QStringLiteral("multipart/form-data; boundary=") + boundary);
        // The header must state exactly the number of body bytes that arrived; a receiver relies
        // on it to find the end of the post.
        EXPECT_EQ(request.value(QStringLiteral("content_length")).toString().toInt(),
                  request.value(QStringLiteral("body_length")).toInt());

        const QMap<QString, QJsonObject> parts = PartsByName(request);
        // The first two posts carry Application and the four customer fields, which makes 5 parts;
        // the third adds the file, which makes 6.
        EXPECT_EQ(parts.size(), i < 2 ? 5 : 6);
        EXPECT_EQ(PartPayload(parts.value(QStringLiteral("Application"))), QByteArray("Quor 6.0.26307"));
        EXPECT_EQ(QString::fromUtf8(PartPayload(parts.value(QStringLiteral("CustomerName")))),
                  QStringLiteral("Zo\u00eb \u0141ukasz"));
        EXPECT_EQ(PartPayload(parts.value(QStringLiteral("CustomerCompany"))), QByteArray("Forestry & Co"));
        EXPECT_EQ(PartPayload(parts.value(QStringLiteral("CustomerEmail"))), QByteArray("zoe@example.org"));
        EXPECT_EQ(PartPayload(parts.value(QStringLiteral("CustomerPhone"))), QByteArray("+1 555 0100"));
    }
    const QJsonObject file = PartsByName(requests[2]).value(QStringLiteral("CrashReportFile"));
    EXPECT_EQ(file.value(QStringLiteral("filename")).toString(), QStringLiteral("Quor_run_20210303140509042.dmp"));
    EXPECT_EQ(file.value(QStringLiteral("content_type")).toString(), QStringLiteral("application/octet-stream"));
    // Compared as hex so that a failure message stays readable for binary content.
    EXPECT_EQ(PartPayload(file).toHex(), content.toHex());
    // Each upload draws its own boundary.
    EXPECT_NE(requests[0].value(QStringLiteral("boundary")), QJsonValue(QStringLiteral("dorvanboundary")));
}

struct FileCase
{
    const char* name;
    QString fileName;
    QByteArray content;
    // The file name as the server must see it, which differs from fileName where characters had to
    // be replaced.
    QString sentName;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SupportUploadFileTest : public SupportUploadTest, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(SupportUploadFileTest, SendsTheFileAndEmptyCustomerPartsWithoutDetails)
{
    const FileCase& c = GetParam();
    UploadServer server;
    ASSERT_TRUE(server.IsRunning());
    const QString path = WriteTempFile(c.fileName, c.content);
    // Without customer details the four fields are still sent, with empty content, so the form has
    // the same parts for every user.
    SupportFileUploader uploader(server.Address(), nullptr);
    EXPECT_TRUE(uploader.Upload(path));
    const QList<QJsonObject> requests = server.Requests(3);
    ASSERT_EQ(requests.size(), 3);
    const QMap<QString, QJsonObject> parts = PartsByName(requests[2]);
    for (const char* name : {"CustomerName", "CustomerCompany", "CustomerEmail", "CustomerPhone"}) {
        // Checked first because value() of a missing name yields an empty object, whose payload
        // might look just like that of an empty part.
        ASSERT_TRUE(parts.contains(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(PartPayload(parts.value(QString::fromLatin1(name))).isEmpty()) << name;
    }
    const QJsonObject file = parts.value(QStringLiteral("FileName"));
    EXPECT_EQ(file.value(QStringLiteral("filename")).toString(), c.sentName);
    EXPECT_EQ(PartPayload(file), c.content);
}

// The name goes out in Latin-1, so each of the two characters outside it becomes a question mark.
// A double quote is replaced too, as it would end the quoted filename in the part's header. The
// large file has 3 * 1024 * 1024 = 3145728 bytes, and the empty one must still arrive as a part of
// its own.
INSTANTIATE_TEST_SUITE_P(
    Files, SupportUploadFileTest,
    ::testing::Values(FileCase{"Empty", QStringLiteral("empty.dmp"), QByteArray(), QStringLiteral("empty.dmp")},
                      FileCase{"NameOutsideLatin1", QStringLiteral("dump_\u03a9\u4e2d.dmp"), QByteArray("data"),
                               QStringLiteral("dump_??.dmp")},
                      FileCase{"NameWithAQuote", QStringLiteral("say \"hi\".dmp"), QByteArray("data"),
                               QStringLiteral("say ?hi?.dmp")},
                      FileCase{"Large", QStringLiteral("large.dmp"), QByteArray(3 * 1024 * 1024, '\x5a'),
                               QStringLiteral("large.dmp")}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST_F(SupportUploadTest, AFileThatCannotBeOpenedEndsTheUploadAfterTwoPosts)
{
    UploadServer server(2);
    ASSERT_TRUE(server.IsRunning());
    SupportFileUploader uploader(server.Address(), nullptr);
    quortest::ScopedLogCapture capture;
    // A file that cannot be opened makes Upload return false. Posts that fail on the network do
    // not: the tests of failing servers expect true.
    EXPECT_FALSE(uploader.Upload(QDir::tempPath() + QStringLiteral("/no-such-file.dmp")));
    EXPECT_TRUE(capture.Warnings().contains(QStringLiteral("Upload() - Failed to open support file")));
    EXPECT_EQ(server.Requests(2).size(), 2);
    // Asks for a third request that must not come; the count has to stay at two.
    EXPECT_EQ(server.Requests(3, 1500).size(), 2);
    EXPECT_TRUE(capture.Texts(QtDebugMsg).contains(QStringLiteral("SUPPORT: Support file upload started...")));
    EXPECT_FALSE(capture.Texts(QtDebugMsg).contains(QStringLiteral("SUPPORT: Done.")));
}

// Every post fails the same way: the user is told once, with what the network said and where
// the file stays.
TEST_F(SupportUploadTest, AServerThatCannotBeReachedGivesOneBoxThatSaysWhereTheFileIsKept)
{
    // A port that was free a moment ago: nothing listens there now.
    QTcpServer probe;
    // Without a port argument the system picks a free one; closing the probe afterwards leaves a
    // port number where a connection is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    QStringList texts;
    QStringList titles;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            titles << box->windowTitle();
            texts << box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            box->accept();
        }
    });
    const QString path = WriteTempFile(QStringLiteral("unsent.dmp"), "data");
    SupportFileUploader uploader(QUrl(QStringLiteral("http://127.0.0.1:%1/Support/UploadCrashReport.php").arg(port)),
                                 nullptr);
    quortest::ScopedLogCapture capture;
    EXPECT_TRUE(uploader.Upload(path));
    const QString text = QStringLiteral("The file upload has failed (error 1). Please contact Dorvan for technical "
                                        "support. This might be caused by the Internet being unavailable or not "
                                        "correctly setup in the application settings.");
    // Three posts fail but one title is recorded: the box is shown once per upload, not once per
    // post.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Upload failed")}));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], text + QStringLiteral("\n\nThe network said: Connection refused\n\nThe file is kept at ") + path);
    // Each post's failure is in the log, with what the box says.
    EXPECT_EQ(capture.Warnings().filter(QStringLiteral("SUPPORT: ") + text).size(), 3);
    // The log entry carries the same facts as the box on a single line, with blanks and full stops
    // where the box has empty lines.
    EXPECT_EQ(capture.Warnings().filter(QStringLiteral("SUPPORT: ") + text +
                                        QStringLiteral(" The network said: Connection refused. The file is kept at ") + path)
                  .size(),
              3)
        << qPrintable(capture.Warnings().join('\n'));
}

// A local server that takes each post whole and then never answers, answers with a redirect
// to another place where nothing listens, or starts an answer and trickles it a byte at a time,
// often enough never to fall silent, for longer than any post may take; or answers without
// end, as fast as the client takes it: without a length until the connection closes, under a
// stated length of 6 GB, or in chunks that never end. Or it gives a fixed answer, and then
// closes the connection or leaves it open.
class StubServer : public QObject
{
public:
    // The order matters: the three floods must stay next to each other, because the handler
    // recognises them by the range from FLOOD_WITHOUT_LENGTH to FLOOD_IN_CHUNKS.
    enum Answer
    {
        NEVER,
        REDIRECT,
        TRICKLE,
        FLOOD_WITHOUT_LENGTH,
        FLOOD_OF_6_GB,
        FLOOD_IN_CHUNKS,
        FIXED
    };

    // The other constructor already starts listening, yet the answer can be stored after it:
    // connections are handled only when the event loop runs, which is after construction.
    StubServer(const QByteArray& answer, bool close)
        : StubServer(FIXED)
    {
        m_Fixed = answer;
        m_Close = close;
    }

    explicit StubServer(Answer answer)
        : m_Answer(answer)
    {
        m_Server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
                ++m_Connections;
                // One buffer per connection, on the heap because the handler runs many times and
                // must find what earlier calls collected. It is freed when the socket is
                // destroyed.
                auto* received = new QByteArray;
                QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    *received += socket->readAll();
                    // The post is whole once the headers, the four bytes of the empty line and the
                    // stated body length have arrived. With the mark at 200 and a Content-Length
                    // of 50, that is at 254 bytes. Until then the handler returns and waits for
                    // more.
                    const int end = received->indexOf("\r\n\r\n");
                    // Only the bytes before the empty line are searched, so a similar text inside
                    // the uploaded file is not taken for the header.
                    const QRegularExpressionMatch length =
                        QRegularExpression(QStringLiteral("Content-Length: (\\d+)"), QRegularExpression::CaseInsensitiveOption)
                            .match(QString::fromLatin1(received->left(end)));
                    if (end < 0 || !length.hasMatch() || received->size() < end + 4 + length.captured(1).toInt())
                        return;
                    if (m_Answer == REDIRECT) {
                        socket->write("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\n"
                                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                    // The buffer is never emptied, so any later data would pass the check above
                    // again; the property keeps a second timer from starting on the same
                    // connection.
                    if (m_Answer == TRICKLE && !socket->property("trickling").toBool()) {
                        socket->setProperty("trickling", true);
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
                        // A child of the socket, so it ends with the connection. One byte every
                        // 100 ms against a stated length of 100000 would take 10000 seconds.
                        auto* trickle = new QTimer(socket);
                        QObject::connect(trickle, &QTimer::timeout, socket, [socket] { socket->write("."); });
                        trickle->start(100);
                    }
                    if (m_Answer == FIXED && !socket->property("answered").toBool()) {
                        socket->setProperty("answered", true);
                        socket->write(m_Fixed);
                        // disconnectFromHost first sends what is still waiting to be written, so
                        // the client gets the whole answer before the close.
                        if (m_Close)
                            socket->disconnectFromHost();
                    }
                    if (m_Answer >= FLOOD_WITHOUT_LENGTH && m_Answer <= FLOOD_IN_CHUNKS &&
                        !socket->property("flooding").toBool()) {
                        socket->setProperty("flooding", true);
                        Flood(socket);
                    }
                });
            }
        });
    }

    QUrl Address() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/Support/UploadCrashReport.php").arg(m_Server.serverPort()));
    }
    int Connections() const { return m_Connections; }

private:
    // The answer is written from a thread of its own, on a copy of the connection's descriptor,
    // as fast as the client takes it, so that the test's event loop sets no pace.
    void Flood(QTcpSocket* socket)
    {
        // 256 * 1024 = 262144 bytes, which is 40000 in hex: the chunk size written in front of the
        // piece below. Change one and the other must follow, or the chunks no longer parse.
        QByteArray piece(256 * 1024, 'x');
        QByteArray header;
        if (m_Answer == FLOOD_WITHOUT_LENGTH) {
            header = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        } else if (m_Answer == FLOOD_IN_CHUNKS) {
            header = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            piece = "40000\r\n" + piece + "\r\n";
        } else {
            // 6442450944 is 6 * 1024 * 1024 * 1024, more than a 32-bit number can hold.
            header = "HTTP/1.1 200 OK\r\nContent-Length: 6442450944\r\n\r\n";
        }
        // With a descriptor of its own the thread can go on writing after Qt has closed the
        // socket; a shared number could be closed under it and given to another connection. The
        // copy still shares the socket's non-blocking mode, which is why the loop below handles
        // EAGAIN.
        const int descriptor = ::dup(int(socket->socketDescriptor()));
        // The thread reads the flag through this pointer, which stays valid because the destructor
        // joins each thread before the members go.
        std::atomic<bool>* stop = &m_Stop;
        m_Floods.emplace_back([descriptor, header, piece, stop] {
            // Sends all the bytes, going on after a partial write. Returns false when the
            // connection has failed or the server is stopping, which ends the flood.
            const auto sendAll = [descriptor, stop](const QByteArray& bytes) {
                for (int sent = 0; sent < bytes.size() && !*stop;) {
                    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it
                    // the process would get SIGPIPE, which ends it by default.
                    const ssize_t n = ::send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
                    if (n > 0) {
                        sent += int(n);
                    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                        // The client is not reading fast enough. Waiting at most 100 ms lets the
                        // loop look at the stop flag again even if the client never reads on.
                        pollfd wait = {descriptor, POLLOUT, 0};
                        ::poll(&wait, 1, 100);
                    } else {
                        return false;
                    }
                }
                return !*stop;
            };
            if (sendAll(header))
                while (sendAll(piece)) {
                }
            ::close(descriptor);
        });
    }

    Answer m_Answer;
    QByteArray m_Fixed;
    bool m_Close = false;
    QTcpServer m_Server;
    int m_Connections = 0;
    std::atomic<bool> m_Stop{false};
    std::vector<std::thread> m_Floods;

public:
    ~StubServer() override
    {
        // Set before the joins, or a thread with a client that keeps reading would never end. A
        // std::thread destroyed without a join would terminate the process.
        m_Stop = true;
        for (std::thread& flood : m_Floods)
            flood.join();
    }
};

struct FailingServerCase
{
    const char* name;
    StubServer::Answer answer;
    // The error number of each failure.
    int error;
    // Failures logged instead of shown, as for an upload nobody was asked about.
    bool toLog;
    // The most the process may grow by while the upload runs; 0 for no bound.
    qint64 memoryBound = 0;
};

void PrintTo(const FailingServerCase& c, std::ostream* os) { *os << c.name; }

class SupportUploadFailingServerTest : public SupportUploadTest, public ::testing::WithParamInterface<FailingServerCase>
{
};

// Neither a server that never answers, nor one that sends the post elsewhere, nor one that
// trickles its answer keeps the upload going or passes for a success: each post ends with the
// usual failure, in a box or, with nobody to answer one, in the log.
TEST_P(SupportUploadFailingServerTest, EveryPostFailsVisiblyAndTheUploadEnds)
{
    const FailingServerCase& c = GetParam();
    StubServer server(c.answer);
    QStringList texts;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            box->accept();
        }
    });
    const QString path = WriteTempFile(QStringLiteral("unanswered.dmp"), "data");
    SupportFileUploader uploader(server.Address(), nullptr);
    // A server that never answers is caught by the 300 ms limit on silence. The trickle writes
    // every 100 ms and stays below it, which leaves the 1500 ms deadline to end that post.
    uploader.SetSilenceTimeout(300);
    uploader.SetPostDeadline(1500);
    uploader.SetFailuresToLog(c.toLog);
    quortest::ScopedLogCapture capture;
    const auto ResidentBytes = [] { return qint64(quortest::ResidentMegabytes() * 1024 * 1024); };
    const qint64 before = ResidentBytes();
    qint64 peak = before;
    QTimer sampler;
    // Samples while the upload runs, because memory that is freed before Upload returns would not
    // show in a comparison of before and after. The timer depends on events being processed during
    // the upload.
    QObject::connect(&sampler, &QTimer::timeout, [&peak, ResidentBytes] { peak = qMax(peak, ResidentBytes()); });
    sampler.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(uploader.Upload(path));
    const qint64 elapsed = clock.elapsed();
    sampler.stop();
    // One last sample covers growth since the timer last fired.
    peak = qMax(peak, ResidentBytes());
    std::cout << "[          ] " << c.name << ": the upload ended after " << elapsed << " ms, the process grew by "
              << (peak - before) / 1024 << " kB" << std::endl;
    // Three posts, each ended by its deadline of 1.5 s; the trickle alone would last 100 s per
    // post, so an upload that ends within a minute was ended by the deadlines.
    EXPECT_LT(elapsed, 60000);
    // One connection per post: a failure neither stops the posts after it nor leads to a second
    // try.
    EXPECT_EQ(server.Connections(), 3);
    // The flood cases allow 64 << 20 = 67108864 bytes, far less than what the server is ready to
    // send, so an upload that stored the whole answer would exceed it.
    if (c.memoryBound > 0) {
        EXPECT_LT(peak - before, c.memoryBound);
    }
    const QString text = QStringLiteral("The file upload has failed (error %1). Please contact Dorvan for technical "
                                        "support. This might be caused by the Internet being unavailable or not "
                                        "correctly setup in the application settings.")
                             .arg(c.error);
    EXPECT_EQ(capture.Warnings().filter(QStringLiteral("SUPPORT: ") + text).size(), 3) << qPrintable(capture.Warnings().join('\n'));
    // Each names how it failed and where the file is kept, as the box does: with nobody to
    // see a box, the log is all there is.
    for (const QString& warning : capture.Warnings().filter(QStringLiteral("SUPPORT: ") + text)) {
        EXPECT_TRUE(warning.contains(QStringLiteral(" The network said: "))) << qPrintable(warning);
        EXPECT_TRUE(warning.endsWith(QStringLiteral(" The file is kept at ") + path)) << qPrintable(warning);
    }
    if (c.toLog) {
        EXPECT_TRUE(texts.isEmpty());
    } else {
        // Stops the test when there is no box, since texts[0] is read next.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(text)) << qPrintable(texts[0]);
        EXPECT_TRUE(texts[0].endsWith(QStringLiteral("The file is kept at ") + path)) << qPrintable(texts[0]);
    }
}

// Silence and trickling share one error number, both being posts that ran out of time; the
// redirects share a second and the three floods a third. Some cases set toLog, so that both ways
// of reporting a failure are covered.
INSTANTIATE_TEST_SUITE_P(Servers, SupportUploadFailingServerTest,
                         ::testing::Values(FailingServerCase{"NeverAnswers", StubServer::NEVER, 4, false},
                                           FailingServerCase{"Redirects", StubServer::REDIRECT, 499, false},
                                           FailingServerCase{"Trickles", StubServer::TRICKLE, 4, false},
                                           FailingServerCase{"TricklesWithNobodyToAsk", StubServer::TRICKLE, 4, true},
                                           FailingServerCase{"RedirectsWithNobodyToAsk", StubServer::REDIRECT, 499, true},
                                           FailingServerCase{"FloodsWithoutALength", StubServer::FLOOD_WITHOUT_LENGTH, 299, false,
                                                             64 << 20},
                                           FailingServerCase{"FloodsWithAStatedLengthOf6GB", StubServer::FLOOD_OF_6_GB, 299, true,
                                                             64 << 20},
                                           FailingServerCase{"FloodsInChunksWithoutEnd", StubServer::FLOOD_IN_CHUNKS, 299, false,
                                                             64 << 20}),
                         [](const ::testing::TestParamInfo<FailingServerCase>& info) { return info.param.name; });

struct AnswerCase
{
    const char* name;
    // Sent to the client byte for byte, so each case can choose its own way of marking the end of
    // the answer.
    QByteArray answer;
    // The server closes the connection after its answer; otherwise it leaves it open.
    bool close;
    // The error number of each post's failure; 0 for a success.
    int error;
    // What the failure box says the network said.
    QString said;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class SupportUploadAnswerTest : public SupportUploadTest, public ::testing::WithParamInterface<AnswerCase>
{
};

// A post ends where the server's answer ends, however the answer marks its end, also while
// the connection stays open; its status alone decides whether the post failed.
TEST_P(SupportUploadAnswerTest, EachPostEndsWithItsAnswer)
{
    const AnswerCase& c = GetParam();
    StubServer server(c.answer, c.close);
    QStringList texts;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            box->accept();
        }
    });
    const QString path = WriteTempFile(QStringLiteral("answered.dmp"), "data");
    SupportFileUploader uploader(server.Address(), nullptr);
    // An answer whose end is missed shows as a post that runs out of time: a minute, far
    // beyond any answer's time on a busy machine.
    uploader.SetSilenceTimeout(60000);
    uploader.SetPostDeadline(60000);
    quortest::ScopedLogCapture capture;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(uploader.Upload(path));
    // The limit covers all three posts together, so a single one that waits for its deadline
    // already fails the check.
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(server.Connections(), 3);
    const QStringList warnings = capture.Warnings().filter(QStringLiteral("SUPPORT: "));
    // A success must be silent in both places: no warning in the log and no box.
    if (c.error == 0) {
        EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
        EXPECT_TRUE(texts.isEmpty());
        return;
    }
    EXPECT_EQ(warnings.filter(QStringLiteral("(error %1)").arg(c.error)).size(), 3) << qPrintable(warnings.join('\n'));
    ASSERT_EQ(texts.size(), 1);
    // The address of this run's server replaces %1; a text without %1 stays as it is. The empty
    // lines on both sides make sure that the whole sentence is compared and not just a part of it.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("\n\nThe network said: ") + c.said.arg(server.Address().toString()) +
                                  QStringLiteral("\n\n")))
        << qPrintable(texts[0]);
}

// In the chunked case the size line "2;note=x" means two bytes plus an extension to skip, and 1A
// is hex for the 26 letters that follow; after the 0 comes a trailer line, and only the empty line
// behind it ends the answer. A 204 has no body whatever its Content-Length says, so waiting for
// nine bytes would run into the deadline. A 100 is followed by the real answer. The last case
// states 100 bytes, sends two and closes, which must count as a failure.
INSTANTIATE_TEST_SUITE_P(
    Answers, SupportUploadAnswerTest,
    ::testing::Values(
        AnswerCase{"ALengthOnAConnectionLeftOpen", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", false, 0, {}},
        AnswerCase{"ChunksOnAConnectionLeftOpen",
                   "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n2;note=x\r\nOK\r\n1A\r\n" +
                       QByteArray(26, 'z') + "\r\n0\r\nX-Checked: yes\r\n\r\n",
                   false, 0, {}},
        AnswerCase{"NoContentOnAConnectionLeftOpen", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", false, 0, {}},
        AnswerCase{"AnInterimAnswerFirst", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
                   false, 0, {}},
        AnswerCase{"ABodyUntilTheClose", "HTTP/1.0 200 OK\r\n\r\nOK", true, 0, {}},
        AnswerCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, 203,
                   QStringLiteral("Error transferring %1 - server replied: Not Found")},
        AnswerCase{"AServerError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 3\r\n\r\nbad", false, 401,
                   QStringLiteral("Error transferring %1 - server replied: Internal Server Error")},
        AnswerCase{"ClosedBeforeTheAnswerEnds", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nOK", true, 2,
                   QStringLiteral("Connection closed")}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// A local https server with a certificate of its own for 127.0.0.1, made by openssl for the
// test, that answers every post with "200 OK".
class TlsServer : public QTcpServer
{
public:
    // Each early return leaves the server not listening, so IsRunning tells the test when openssl
    // is absent, too slow or failed, or when its files cannot be read.
    TlsServer()
    {
        QProcess openssl;
        // The client compares the address it connects to with the names in the certificate, so the
        // loopback address is entered as subjectAltName. The -nodes option leaves the key without
        // a passphrase, which lets QSslKey read it directly.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), m_Dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                       m_Dir.filePath(QStringLiteral("cert.pem"))});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return;
        QFile cert(m_Dir.filePath(QStringLiteral("cert.pem")));
        QFile key(m_Dir.filePath(QStringLiteral("key.pem")));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return;
        m_Certificate = QSslCertificate(cert.readAll());
        m_Key = QSslKey(key.readAll(), QSsl::Rsa);
        // Comes last, since each connection needs the certificate and the key.
        listen(QHostAddress::LocalHost);
    }

    // A certificate that could not be parsed is null although the server listens, so both are
    // checked.
    bool IsRunning() const { return isListening() && !m_Certificate.isNull(); }
    QSslCertificate Certificate() const { return m_Certificate; }
    QUrl Address() const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/Support/UploadCrashReport.php").arg(serverPort()));
    }
    int Connections() const { return m_Connections; }
    // The requests that arrived whole over an encrypted connection.
    int Posts() const { return m_Posts; }

protected:
    // Overridden because QTcpServer would make a plain QTcpSocket here, while the connection needs
    // one that can do TLS.
    void incomingConnection(qintptr descriptor) override
    {
        // Counted before the handshake, so a client that then turns the certificate down is still
        // seen as a connection.
        ++m_Connections;
        // The server is the parent, so sockets still open at the end are deleted with it.
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_Certificate);
        socket->setPrivateKey(m_Key);
        auto* received = new QByteArray;
        connect(socket, &QObject::destroyed, [received] { delete received; });
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            const int end = received->indexOf("\r\n\r\n");
            const QRegularExpressionMatch length =
                QRegularExpression(QStringLiteral("Content-Length: (\\d+)"), QRegularExpression::CaseInsensitiveOption)
                    .match(QString::fromLatin1(received->left(end)));
            if (end < 0 || !length.hasMatch() || received->size() < end + 4 + length.captured(1).toInt())
                return;
            ++m_Posts;
            // Emptied so that a further request on the same connection is measured from its own
            // first byte.
            received->clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
        });
        // Certificate and key must be set before this call, as the handshake presents them.
        socket->startServerEncryption();
    }

private:
    // Removes the key and the certificate from disk when the server is destroyed.
    QTemporaryDir m_Dir;
    QSslCertificate m_Certificate;
    QSslKey m_Key;
    int m_Connections = 0;
    int m_Posts = 0;
};

// The server's certificate is checked as for any https address: the file goes only to a
// server the system trusts.
TEST_F(SupportUploadTest, AnHttpsPostGoesOnlyToATrustedServer)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    TlsServer server;
    ASSERT_TRUE(server.IsRunning());
    const QString path = WriteTempFile(QStringLiteral("secure.dmp"), "data");
    // The default configuration applies to the whole process. It is kept here and put back at the
    // end, or later tests would go on accepting this server's certificate.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    // The round without the certificate has to come first, because the second round changes the
    // default configuration.
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted" : "untrusted");
        if (trusted) {
            QSslConfiguration configuration = original;
            // The certificate is self-signed and thus its own issuer, so adding it to the
            // authorities is enough for the check to pass.
            configuration.addCaCertificate(server.Certificate());
            QSslConfiguration::setDefaultConfiguration(configuration);
        }
        // The server counts across both rounds, so each round compares with the values at its
        // start.
        const int posts = server.Posts();
        const int connections = server.Connections();
        SupportFileUploader uploader(server.Address(), nullptr);
        uploader.SetPostDeadline(10000);
        // No ModalAnswerer runs in this test, so a failure box would wait for an answer that never
        // comes.
        uploader.SetFailuresToLog(true);
        quortest::ScopedLogCapture capture;
        EXPECT_TRUE(uploader.Upload(path));
        EXPECT_EQ(server.Connections() - connections, 3);
        // All three connections are made in both rounds, but in the first not one whole request
        // gets through.
        EXPECT_EQ(server.Posts() - posts, trusted ? 3 : 0);
        const QStringList warnings = capture.Warnings().filter(QStringLiteral("SUPPORT: "));
        // Error 6: the TLS handshake failed.
        EXPECT_EQ(warnings.filter(QStringLiteral("(error 6)")).size(), trusted ? 0 : 3) << qPrintable(warnings.join('\n'));
        // The total equals the number of handshake failures, so no other kind of failure has
        // slipped in.
        EXPECT_EQ(warnings.size(), trusted ? 0 : 3) << qPrintable(warnings.join('\n'));
    }
    QSslConfiguration::setDefaultConfiguration(original);
}

TEST_F(SupportUploadTest, TheBodyByteForByte)
{
    const FixedDetails details;
    // Nothing is sent to this address; the test only calls BuildBody.
    SupportFileUploader uploader(QUrl(QStringLiteral("http://127.0.0.1/")), &details);
    uploader.SetFileFieldName(QStringLiteral("CrashReportFile"));
    // The length is given because the content starts with a zero byte; without it the array would
    // be empty.
    const QByteArray file("\x00\x01\r\n", 4);
    // Two encodings meet in one body: the customer name is UTF-8, with two bytes for each letter
    // outside ASCII, while the file name is Latin-1, where an accented e is the single byte E9.
    const QByteArray expected =
        "--B\r\n"
        "Content-Disposition: form-data; name=\"Application\"\r\n\r\nQuor 6.0.26307\r\n"
        "--B\r\n"
        "Content-Disposition: form-data; name=\"CustomerName\"\r\n\r\nZo\xc3\xab \xc5\x81ukasz\r\n"
        "--B\r\n"
        "Content-Disposition: form-data; name=\"CustomerCompany\"\r\n\r\nForestry & Co\r\n"
        "--B\r\n"
        "Content-Disposition: form-data; name=\"CustomerEmail\"\r\n\r\nzoe@example.org\r\n"
        "--B\r\n"
        "Content-Disposition: form-data; name=\"CustomerPhone\"\r\n\r\n+1 555 0100\r\n"
        "--B\r\n"
        "Content-Disposition: form-data; name=\"CrashReportFile\"; filename=\"Quor_r\xe9sum\xe9.dmp\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        file +
        "\r\n"
        "--B--\r\n";
    EXPECT_EQ(uploader.BuildBody("B", QStringLiteral("Quor_r\u00e9sum\u00e9.dmp"), &file), expected);

    // A null pointer means that there is no file at all and drops the part; an empty file would
    // still get one.
    const QByteArray withoutFile = uploader.BuildBody("B", QString(), nullptr);
    EXPECT_TRUE(withoutFile.endsWith("+1 555 0100\r\n--B--\r\n"));
    EXPECT_FALSE(withoutFile.contains("filename"));
}

TEST(SupportBoundaryTest, NeverOccursInTheContent)
{
    const QByteArray first = SupportFileUploader::MakeBoundary(QByteArray());
    EXPECT_TRUE(first.startsWith("dorvanboundary"));
    // The prefix of 14 characters plus 32 drawn ones make 46.
    EXPECT_EQ(first.size(), int(qstrlen("dorvanboundary")) + 32);
    // The same content gives another boundary on the next call, so it is not computed from the
    // content.
    EXPECT_NE(SupportFileUploader::MakeBoundary(QByteArray()), first);
    // Content made of the prefix: whatever is drawn must not be found in it.
    const QByteArray content = QByteArray("dorvanboundary").repeated(1000);
    // The content holds the prefix a thousand times over, so only the drawn characters keep the
    // boundary from being found in it.
    EXPECT_FALSE(content.contains(SupportFileUploader::MakeBoundary(content)));
}

TEST(SupportSettingsTest, TheCrashReportAddressComesFromTheSettingsHttpsByDefault)
{
    // Settings outlive a single test, so they are cleared before the default is read and again at
    // the end.
    quortest::TestEnvironment::ClearSettings();
    using dorvan::kel::system::GetCrashReportAddress;
    using dorvan::kel::system::KEY_SUPPORT_CRASH_REPORT_ADDRESS;
    // Read while no address is stored, so this is the default that each refused setting below must
    // lead back to.
    const QUrl fallback = GetCrashReportAddress();
    EXPECT_EQ(fallback.scheme(), QStringLiteral("https"));
    EXPECT_EQ(fallback.path(), QStringLiteral("/Support/UploadCrashReport.php"));

    struct Case
    {
        const char* setting;
        // Null marks a setting that is refused and replaced by the default.
        const char* address;
    } cases[] = {{"http://127.0.0.1:8080/Support/UploadCrashReport.php", "http://127.0.0.1:8080/Support/UploadCrashReport.php"},
                 {"http://localhost:8080/up", "http://localhost:8080/up"},
                 {"https://support.example.net/up", "https://support.example.net/up"},
                 // Contact details and the dump would cross the network in clear text.
                 {"http://support.example.net/up", nullptr},
                 {"http://10.0.0.1/up", nullptr},
                 {"file:///etc/passwd", nullptr},
                 {"not an address", nullptr},
                 {"", nullptr}};
    quortest::ScopedLogCapture capture;
    for (const Case& c : cases) {
        QSettings().setValue(QLatin1String(KEY_SUPPORT_CRASH_REPORT_ADDRESS), QString::fromLatin1(c.setting));
        // Plain http is accepted for the two loopback hosts only; a private network address such
        // as the one in the table is refused like a public one.
        EXPECT_EQ(GetCrashReportAddress(), c.address ? QUrl(QString::fromLatin1(c.address)) : fallback) << c.setting;
    }
    // The two plain http addresses that would leave the machine are refused aloud.
    const QStringList refused = capture.Warnings().filter(QStringLiteral("is not an https address"));
    // Five settings fall back to the default, but just two draw this warning: the file address,
    // the text that is no address and the empty setting are not reported in these words.
    ASSERT_EQ(refused.size(), 2) << qPrintable(capture.Warnings().join(QLatin1Char('\n')));
    EXPECT_EQ(refused.first(), QStringLiteral("SUPPORT: The crash report address http://support.example.net/up is not an "
                                              "https address; using ") +
                                   QLatin1String(dorvan::kel::system::DEFAULT_CRASH_REPORT_ADDRESS) +
                                   QStringLiteral(" instead."));
    quortest::TestEnvironment::ClearSettings();
}

TEST(SupportSettingsTest, CustomerDetailsFromTheSettings)
{
    quortest::TestEnvironment::ClearSettings();
    const dorvan::kel::system::SettingsCustomerDetails details;
    EXPECT_FALSE(details.HasDetails());
    // One filled field is enough for HasDetails to become true; the name stays empty.
    QSettings().setValue(QLatin1String(dorvan::kel::system::KEY_SUPPORT_CUSTOMER_EMAIL), QStringLiteral("a@b.example"));
    EXPECT_TRUE(details.HasDetails());
    EXPECT_EQ(details.GetEmail(), QStringLiteral("a@b.example"));
    EXPECT_TRUE(details.GetName().isEmpty());
    quortest::TestEnvironment::ClearSettings();
}

} // namespace
