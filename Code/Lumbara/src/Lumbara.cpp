#include <Lumbara/ComplexDebug.h>
#include <Lumbara/Lumbara.h>

#include "LumbaraImpl.h"
#include "TransferFunctionResources.h"

#include <System/ModuleDeclaration.h>
#include <Utils/DorvanAssert.h>

#include <QFile>
#include <QStringList>
#include <QTextStream>

using dorvan::kel::system::ModuleDeclarator;
using dorvan::kel::system::ModuleIF;
using dorvan::kel::system::ModuleInfo;
using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace quor {
namespace lumbara {

namespace {

// Layout of the tables: 121 frequencies 0 ... 30 Hz, then six disc levels of 121 values per
// line of a BSK file; six blocks of 120 values per line of a UCM displacement file.
constexpr int BSK_FREQUENCIES = 121;
constexpr int BSK_LEVELS = 6;
constexpr int BSK_TOKENS = BSK_FREQUENCIES * (1 + BSK_LEVELS); // 847
constexpr int BSK_COMPONENTS = 3;
constexpr int UCM_FREQUENCIES = 120;
constexpr int UCM_BLOCKS = 6;
constexpr int UCM_TOKENS = UCM_FREQUENCIES * UCM_BLOCKS; // 720
constexpr int STATIC_FORCE_VALUES = 3;

// The posture groups that the data set has folders for. The folder name reaches the
// readers from analysis files, so nothing else becomes part of a resource path.
bool IsPostureGroup(const QString& folder)
{
    static const QStringList groups = {QStringLiteral("group1"), QStringLiteral("group2"), QStringLiteral("group3"),
                                       QStringLiteral("group4"), QStringLiteral("group5"), QStringLiteral("handsinlap")};
    return groups.contains(folder);
}

// A table whose length word in the data file is damaged is refused before Qt reads it: Qt
// would read as far as that length says, past the end of the file.
bool IsSound(const QFile& file)
{
    const QString fault = TransferFunctionResources::TableFault(file.fileName());
    if (fault.isEmpty())
        return true;
    qWarning("%s", qUtf8Printable(QStringLiteral("Lumbara: the table \"%1\" cannot be read: %2").arg(file.fileName(), fault)));
    return false;
}

bool OpenTable(QFile& file)
{
    if (!IsSound(file))
        return false;
    if (file.open(QIODevice::ReadOnly))
        return true;
    qWarning() << "Could not open the file " << file.fileName();
    return false;
}

QStringList Tokens(const QString& line) { return line.split(QLatin1Char(','), Qt::SkipEmptyParts); }

// Lines longer than the layout are left out whole: their extra values have no place in
// the tables, and a shifted line would put values under the wrong disc level or block.
bool FitsLayout(const QString& where, const QString& path, int lineNumber, int tokens, int maximum)
{
    return DorvanAssert(tokens <= maximum, where,
                        QStringLiteral("%1: line %2 holds %3 values, more than the %4 of the layout; the line is "
                                       "not read.")
                            .arg(path)
                            .arg(lineNumber)
                            .arg(tokens)
                            .arg(maximum));
}

} // namespace

Lumbara* Lumbara::s_Instance = nullptr;

Lumbara::Lumbara(const ModuleInfo& info)
    : ModuleIF(info)
    , d(new LumbaraImpl)
{
}

Lumbara::~Lumbara() = default;

bool Lumbara::OnStart()
{
    // Registers the data now, so that a missing data file shows in the log at start and not
    // first when an analysis asks for it. Lumbara runs without it, so at start this is
    // information; a read that fails for want of it warns.
    TransferFunctionResources::Ensure(QtInfoMsg);
    return true;
}

bool Lumbara::IsModelDataAvailable(QString* dataFile)
{
    if (dataFile != nullptr)
        *dataFile = TransferFunctionResources::DataFilePath();
    return TransferFunctionResources::Ensure(QtInfoMsg);
}

bool Lumbara::OnStop() { return true; }

bool Lumbara::OnReset() { return true; }

BSK Lumbara::LoadBSK(const QString& folder, int loadCase)
{
    BSK result;
    if (!DorvanAssert(IsPostureGroup(folder), QStringLiteral("Lumbara::LoadBSK"),
                      QStringLiteral("Unknown posture group \"%1\"").arg(folder)))
        return result;
    TransferFunctionResources::Ensure();

    const QString prefix = TransferFunctionResources::ROOT + folder + QLatin1Char('/');
    BSKData* inputs[] = {&result.input1, &result.input2, &result.input3, &result.input4};
    for (int input = 1; input <= 4; ++input) {
        BSKDirectionData* directions[] = {&inputs[input - 1]->direction1, &inputs[input - 1]->direction2,
                                          &inputs[input - 1]->direction3};
        for (int direction = 1; direction <= 3; ++direction) {
            const QString path = prefix + QStringLiteral("BSKUefuM_%1_%2_%3.txt").arg(loadCase).arg(input).arg(direction);
            QFile file(path);
            if (!OpenTable(file))
                return result;

            BSKDirectionData& table = *directions[direction - 1];
            BSKDiskLevelData* levels[BSK_LEVELS] = {&table.disc1, &table.disc2, &table.disc3,
                                                    &table.disc4, &table.disc5, &table.disc6};
            QTextStream stream(&file);
            for (int component = 0; component < BSK_COMPONENTS && !stream.atEnd(); ++component) {
                const QStringList tokens = Tokens(stream.readLine());
                if (!FitsLayout(QStringLiteral("Lumbara::LoadBSK"), path, component + 1, tokens.size(), BSK_TOKENS))
                    continue;
                if (component == 0) {
                    for (int t = 0; t < BSK_FREQUENCIES && t < tokens.size(); ++t)
                        table.frequencies.append(tokens[t].toDouble());
                }
                for (int t = BSK_FREQUENCIES; t < tokens.size(); ++t) {
                    BSKDiskLevelData& level = *levels[t / BSK_FREQUENCIES - 1];
                    QVector<std::complex<double>>& values =
                        component == 0 ? level.component1 : component == 1 ? level.component2 : level.component3;
                    values.append(ConvertComplex(tokens[t]));
                }
            }
        }
    }
    return result;
}

void Lumbara::LoadBSK(const QString& folder, const QString& caseText, const QString& /*extra*/, int index,
                      QVector<QVector<QVector<std::complex<double>>>>& levels, QVector<double>& frequencies)
{
    if (!DorvanAssert(IsPostureGroup(folder), QStringLiteral("Lumbara::LoadBSK"),
                      QStringLiteral("Unknown posture group \"%1\"").arg(folder)))
        return;
    TransferFunctionResources::Ensure();

    const QString path = TransferFunctionResources::ROOT + folder + QLatin1Char('/') +
                         QStringLiteral("BSKUefuM_%1_%2.txt").arg(caseText).arg(index + 1);
    QFile file(path);
    if (!OpenTable(file))
        return;

    QTextStream stream(&file);
    for (int component = 0; component < BSK_COMPONENTS && !stream.atEnd(); ++component) {
        const QStringList tokens = Tokens(stream.readLine());
        if (!FitsLayout(QStringLiteral("Lumbara::LoadBSK"), path, component + 1, tokens.size(), BSK_TOKENS))
            continue;
        if (component == 0) {
            for (int t = 0; t < BSK_FREQUENCIES && t < tokens.size(); ++t)
                frequencies.append(tokens[t].toDouble());
        }
        for (int t = BSK_FREQUENCIES; t < tokens.size(); ++t) {
            if (component == 0 && t % BSK_FREQUENCIES == 0)
                levels.append(QVector<QVector<std::complex<double>>>(BSK_COMPONENTS));
            // Levels are addressed from the start of the vector. A later line longer than
            // the first, or a level the caller passed with fewer components, has no place.
            const int level = t / BSK_FREQUENCIES - 1;
            if (level < levels.size() && component < levels[level].size())
                levels[level][component].append(ConvertComplex(tokens[t]));
        }
    }
}

QVector<QVector<double>> Lumbara::LoadStaticForces(const QString& /*path*/)
{
    QVector<QVector<double>> rows;
    TransferFunctionResources::Ensure();

    QFile file(TransferFunctionResources::ROOT + QStringLiteral("static_forces.txt"));
    if (!IsSound(file))
        return rows;
    if (!DorvanAssert(file.open(QIODevice::ReadOnly), QStringLiteral("Lumbara::LoadStaticForces"),
                      QStringLiteral("The file could not be opened.")))
        return rows;

    QTextStream stream(&file);
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QStringList tokens = Tokens(stream.readLine());
        ++lineNumber;
        // Rows are addressed by their position, so a short line still yields its row; the
        // values it lacks read as 0, like any value that is not a number.
        DorvanAssert(tokens.size() >= STATIC_FORCE_VALUES, QStringLiteral("Lumbara::LoadStaticForces"),
                     QStringLiteral("Line %1 holds %2 values instead of %3; the missing ones read as 0.")
                         .arg(lineNumber)
                         .arg(tokens.size())
                         .arg(STATIC_FORCE_VALUES));
        QVector<double> row(STATIC_FORCE_VALUES, 0.0);
        for (int t = 0; t < STATIC_FORCE_VALUES && t < tokens.size(); ++t)
            row[t] = tokens[t].toDouble();
        rows.append(row);
    }
    return rows;
}

UCM Lumbara::LoadUCM(const QString& folder, const QString& caseText)
{
    if (!DorvanAssert(folder.endsWith(QLatin1Char('/')) && IsPostureGroup(folder.chopped(1)),
                      QStringLiteral("Lumbara::LoadUCM"), QStringLiteral("Unknown posture group \"%1\"").arg(folder)))
        return UCM();
    TransferFunctionResources::Ensure();

    UCM result;
    const QString base = TransferFunctionResources::ROOT + folder + QStringLiteral("Ucm_1_") + caseText;

    QFile frequencyFile(base + QStringLiteral("_freq.txt"));
    if (!IsSound(frequencyFile) || !frequencyFile.open(QIODevice::ReadOnly))
        return UCM();
    {
        QTextStream stream(&frequencyFile);
        for (const QString& token : Tokens(stream.readLine()))
            result.frequencies.append(token.toDouble());
    }

    QFile nodeFile(base + QStringLiteral("_nodes.txt"));
    if (!IsSound(nodeFile) || !nodeFile.open(QIODevice::ReadOnly))
        return UCM();
    {
        QTextStream stream(&nodeFile);
        while (!stream.atEnd())
            result.nodes.append(stream.readLine().toInt(nullptr, 10));
    }

    QFile staticFile(base + QStringLiteral("_statik.txt"));
    if (!IsSound(staticFile) || !staticFile.open(QIODevice::ReadOnly))
        return UCM();
    {
        QTextStream stream(&staticFile);
        while (!stream.atEnd()) {
            for (const QString& token : Tokens(stream.readLine()))
                result.statik.append(token.toDouble());
        }
    }

    const struct
    {
        QChar kind;
        UCMData* data;
    } kinds[] = {{QLatin1Char('F'), &result.uF}, {QLatin1Char('G'), &result.uG},
                 {QLatin1Char('H'), &result.uH}, {QLatin1Char('L'), &result.uL}};
    for (const auto& kind : kinds) {
        const struct
        {
            QChar axis;
            QVector<QVector<QVector<std::complex<double>>>>* rows;
        } axes[] = {{QLatin1Char('x'), &kind.data->x}, {QLatin1Char('y'), &kind.data->y}, {QLatin1Char('z'), &kind.data->z}};
        for (const auto& axis : axes) {
            const QString path = base + QStringLiteral("_U_") + kind.kind + axis.axis + QStringLiteral(".txt");
            QFile file(path);
            if (!IsSound(file) || !file.open(QIODevice::ReadOnly))
                continue;
            QTextStream stream(&file);
            int lineNumber = 0;
            while (!stream.atEnd()) {
                const QString line = stream.readLine();
                const QStringList tokens = Tokens(line);
                ++lineNumber;
                // An empty line holds no node: it would add a row of 720 zeros.
                if (tokens.isEmpty() || line.trimmed().isEmpty())
                    continue;
                if (!FitsLayout(QStringLiteral("Lumbara::LoadUCM"), path, lineNumber, tokens.size(), UCM_TOKENS))
                    continue;
                QVector<QVector<std::complex<double>>> row(UCM_BLOCKS, QVector<std::complex<double>>(UCM_FREQUENCIES));
                for (int t = 0; t < tokens.size(); ++t)
                    row[t / UCM_FREQUENCIES][t % UCM_FREQUENCIES] = ConvertComplex(tokens[t]);
                axis.rows->append(row);
            }
        }
    }
    return result;
}

std::complex<double> Lumbara::ConvertComplex(const QString& text) const
{
    // Split by hand rather than by a regular expression: a BSK load parses some 26,000
    // numbers. A sign starts a new part unless it follows an exponent's "e".
    QString real;
    QString imaginary;
    QString* current = &real;
    for (const QChar character : text) {
        switch (character.toLatin1()) {
        case '-':
            if (!current->isEmpty() && current->endsWith(QLatin1Char('e'))) {
                current->append(character);
            } else {
                if (!current->isEmpty())
                    current = &imaginary;
                *current = QStringLiteral("-");
            }
            break;
        case '+':
            if (current->endsWith(QLatin1Char('e'))) {
                current->append(character);
            } else {
                current = &imaginary;
                *current = QStringLiteral("+");
            }
            break;
        case 'i':
            // A number without a second part ("3.5i", "-3i") is all imaginary.
            if (current == &real) {
                imaginary = real;
                real.clear();
                current = &imaginary;
            }
            break;
        default:
            current->append(character);
            break;
        }
    }
    return std::complex<double>(real.toDouble(), imaginary.toDouble());
}

namespace {

class ClassDeclarator : public ModuleDeclarator
{
public:
    ~ClassDeclarator() override
    {
        delete Lumbara::s_Instance;
        Lumbara::s_Instance = nullptr;
    }

    void GetModuleInfo(ModuleInfo& info) override
    {
        info.type = dorvan::kel::system::types::PLUGIN_MODULE;
        info.name = QStringLiteral("Lumbara");
        info.feature = QStringLiteral("Lumbara");
        info.description = QStringLiteral("Lumbara");
        info.version.FromString(QStringLiteral("1.0.26307"));
    }

    QPointer<ModuleIF> GetModuleInstance() override
    {
        if (Lumbara::s_Instance == nullptr) {
            ModuleInfo info;
            GetModuleInfo(info);
            Lumbara::s_Instance = new Lumbara(info);
        }
        return Lumbara::s_Instance;
    }
};

} // namespace

} // namespace lumbara
} // namespace quor
} // namespace dorvan

KEL_DECLARE_MODULE(dorvan::quor::lumbara::ClassDeclarator)

QDebug& operator<<(QDebug& debug, const std::complex<double>& value)
{
    debug << QStringLiteral("(%1, %2i)").arg(value.real()).arg(value.imag());
    return debug;
}
