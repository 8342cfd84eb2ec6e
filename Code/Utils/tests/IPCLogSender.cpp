// A second process for the inter-process logging tests: registers the log router with an
// IPCLogger on the named queue and logs the given messages, then exits.
//   IPCLogSender <queue name> <type>:<hex of the UTF-8 text> ...
// Debug, warning, critical and info messages go through Qt's message functions and the
// router, as in a real program; fatal ones (which would abort) go to the logger directly.
#include <Utils/IPCLogger.h>
#include <Utils/LogRouter.h>

#include <QByteArray>
#include <QString>

#include <boost/make_shared.hpp>

#include <cstdio>

using namespace dorvan::kel::utils;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <queue> <type>:<hex text>...\n", argv[0]);
        return 2;
    }
    LogRouter* router = Singleton<LogRouter>::GetInstance();
    router->Register();
    boost::shared_ptr<IPCLogger> logger = boost::make_shared<IPCLogger>(QString::fromUtf8(argv[1]));
    router->AddHandler(logger);

    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const int colon = argument.indexOf(':');
        if (colon < 1) {
            std::fprintf(stderr, "bad message argument: %s\n", argv[i]);
            return 2;
        }
        const int type = argument.left(colon).toInt();
        const QByteArray text = QByteArray::fromHex(argument.mid(colon + 1));
        switch (type) {
        case QtDebugMsg:
            qDebug("%s", text.constData());
            break;
        case QtWarningMsg:
            qWarning("%s", text.constData());
            break;
        case QtCriticalMsg:
            qCritical("%s", text.constData());
            break;
        case QtInfoMsg:
            qInfo("%s", text.constData());
            break;
        default:
            logger->HandleMessage(static_cast<QtMsgType>(type), QString::fromUtf8(text));
            break;
        }
    }
    router->RemoveHandler(logger);
    router->Unregister();
    return 0;
}
