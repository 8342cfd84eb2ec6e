// The transfer-function tables of the ISO 2631-5:2018 model, read from a resource tree made in
// memory: every table file of one posture group and case holds the input, and each reader
// reads its own.
#include "FuzzSupport.h"
#include "InMemoryResource.h"

#include <Lumbara/Lumbara.h>
#include <System/ModuleInfo.h>

using namespace dorvan::quor::lumbara;

// Puts the input under each table name, registers the tree and runs the loaders on it. Their
// results are ignored: a run only has to get through them without a crash or sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray table(reinterpret_cast<const char*>(data), int(size));
    const QString root = QStringLiteral("Transferfunctions/");
    const QString group = root + QStringLiteral("group1/");
    QMap<QString, QByteArray> files;
    files.insert(root + QStringLiteral("static_forces.txt"), table);
    // Twelve names, from BSKUefuM_1_1_1.txt to BSKUefuM_1_4_3.txt.
    for (int input = 1; input <= 4; ++input)
        for (int direction = 1; direction <= 3; ++direction)
            files.insert(group + QStringLiteral("BSKUefuM_1_%1_%2.txt").arg(input).arg(direction), table);
    for (const char* part : {"freq", "nodes", "statik"})
        files.insert(group + QStringLiteral("Ucm_1_1_%1.txt").arg(QLatin1String(part)), table);
    // Twelve more, such as Ucm_1_1_U_Fx.txt. With these the map has 28 paths, but the image stores
    // the input once because their contents are equal.
    for (const char kind : {'F', 'G', 'H', 'L'})
        for (const char axis : {'x', 'y', 'z'})
            files.insert(group + QStringLiteral("Ucm_1_1_U_%1%2.txt").arg(QLatin1Char(kind)).arg(QLatin1Char(axis)), table);
    // Must stay in scope until the last loader has returned, since its destructor takes the tables
    // away from Qt.
    const quorfuzz::InMemoryResource resource(files);
    // Without the tree the loaders would have no tables to parse, and the run would look
    // successful while testing nothing.
    if (!resource.IsRegistered())
        qFatal("The resource tree of the tables could not be registered");

    Lumbara lumbara{dorvan::kel::system::ModuleInfo()};
    lumbara.LoadBSK(QStringLiteral("group1"), 1);
    QVector<QVector<QVector<std::complex<double>>>> levels;
    QVector<double> frequencies;
    lumbara.LoadBSK(QStringLiteral("group1"), QStringLiteral("1_1"), QString(), 0, levels, frequencies);
    lumbara.LoadStaticForces(QString());
    lumbara.LoadUCM(QStringLiteral("group1/"), QStringLiteral("1"));
    return 0;
}
