/*
 * Builds a small data set whose numbers follow from simple rules, so that a test can compute the
 * value expected at any index instead of storing it. The value functions feed both sides: the
 * writers format their results into comma-separated text files, and tests call them again to
 * compare. Each written file is remembered by its relative path, and the resource build lists
 * those paths and has rcc pack them into one binary file. All writing and removing therefore has
 * to be done before that build.
 */
#include "SyntheticTransferFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <cmath>

namespace lumbaratest {

namespace {

// The position in this list is part of every BSK value, so reordering it changes the written and
// the expected numbers together.
const QStringList GROUPS = {QStringLiteral("group1"), QStringLiteral("group2"), QStringLiteral("group3"),
                            QStringLiteral("group4"), QStringLiteral("group5"), QStringLiteral("handsinlap")};

} // namespace

// Gives -1 for a name that is not in the list.
int GroupIndex(const QString& group) { return GROUPS.indexOf(group); }

double BSKFrequency(int f) { return f * 0.25; }

// For group2, case 3, input 2, direction 1, component 2, level 4 and f = 32 the code is 0.5 +
// 30000 + 2000 + 100 + 20 + 4 + 0.25 = 32124.75.
std::complex<double> BSKValue(const QString& group, int loadCase, int input, int direction, int component, int level,
                              int f)
{
    // Every index has its own decimal digit in the real part, so a value read into the
    // wrong table is told apart; the imaginary part follows the frequency column.
    const double code = GroupIndex(group) * 0.5 + loadCase * 10000.0 + input * 1000.0 + direction * 100.0 +
                        component * 10.0 + level + f / 128.0;
    // Component 3 is written tiny, in exponent form, to exercise "-1.5028e-11-4.0366e-11i".
    const double real = component == 3 ? -code * 1e-15 : code;
    // The sign alternates with f so that both "+" and "-" appear between the two parts: level 2
    // gives -6e-6 at f = 3 and +8e-6 at f = 4. At f = 0 the result is 0, and the text has no
    // imaginary part.
    const double imaginary = (f % 2 == 1 ? -1.0 : 1.0) * f * level * 1e-6;
    return {real, imaginary};
}

double StaticForce(int row, int column)
{
    switch (column) {
    case 0:
        return row + 0.5;
    case 1:
        return -2.0 * row;
    default:
        return row * 1e-3;
    }
}

// Index 0 is 0.25 and index 119 is 30, so unlike the BSK grid there is no entry for zero.
double UCMFrequency(int f) { return (f + 1) * 0.25; }

int UCMNode(int n) { return 100 + 7 * n; }

double UCMStatic(int n, int v) { return n * 10 + v + 0.125; }

// Case 5, kind 2, axis 1, node 3, b = 4 and f = 64 give 50000 + 2000 + 100 + 30 + 4 + 0.5 =
// 52134.5 for the real part and -0.0064 * 5 = -0.032 for the imaginary part.
std::complex<double> UCMValue(int loadCase, int kind, int axis, int n, int b, int f)
{
    // The first value of each row is a bare zero, as the tables write it.
    if (b == 0 && f == 0)
        return {0.0, 0.0};
    return {loadCase * 10000.0 + kind * 1000.0 + axis * 100.0 + n * 10.0 + b + f / 128.0, -f * 1e-4 * (b + 1)};
}

// With 15 digits and format 'g', trailing zeros are dropped and very small numbers switch to
// exponent form, as in "3e-06".
QString FormatReal(double value) { return QString::number(value, 'g', 15); }

QString FormatComplex(std::complex<double> value)
{
    // A zero imaginary part is left out entirely, so the files mix plain real numbers with complex
    // ones.
    if (value.imag() == 0.0)
        return FormatReal(value.real());
    // The sign is written on its own and the magnitude after it, so exactly one sign joins the
    // parts: 21111 and -3e-6 become "21111-3e-06i".
    return FormatReal(value.real()) + (value.imag() < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           FormatReal(std::abs(value.imag())) + QStringLiteral("i");
}

// Returns one line per component. Each line holds the 121 frequencies and then six runs of 121
// values, 847 tokens in all; level 2 at f = 7 is token 2 * 121 + 7 = 249.
QStringList BSKLines(const QString& group, int loadCase, int input, int direction)
{
    QStringList lines;
    for (int component = 1; component <= 3; ++component) {
        QStringList tokens;
        for (int f = 0; f <= 120; ++f)
            tokens.append(QString::number(BSKFrequency(f)));
        for (int level = 1; level <= 6; ++level) {
            for (int f = 0; f <= 120; ++f)
                tokens.append(FormatComplex(BSKValue(group, loadCase, input, direction, component, level, f)));
        }
        lines.append(tokens.join(QLatin1Char(',')));
    }
    return lines;
}

// Finds the tree record of a named entry in a binary resource file and returns its byte offset, or
// -1 if no record has that name. The buffer must hold at least 20 bytes, because the header fields
// are read before any check.
int TreeRecordOf(const QByteArray& resourceFile, const QString& name)
{
    const auto read32 = [&resourceFile](int at) { return int(qFromBigEndian<quint32>(resourceFile.constData() + at)); };
    const int tree = read32(8);
    const int names = read32(16);
    // The record size depends on the format version in the header: 14 bytes for version 1, 22 for
    // later ones.
    const int size = read32(4) == 1 ? 14 : 22;
    // No record count is used; the scan goes on to the end of the buffer. The two checks below
    // skip a record whose name would lie outside it.
    for (int record = tree; record + size <= resourceFile.size(); record += size) {
        const int at = names + read32(record);
        if (at < 0 || at + 6 > resourceFile.size())
            continue;
        // The length counts UTF-16 units. The characters start 6 bytes into the name entry, so
        // "group1" takes 6 + 2 * 6 = 18 bytes.
        const int length = qFromBigEndian<quint16>(resourceFile.constData() + at);
        if (at + 6 + 2 * length > resourceFile.size())
            continue;
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(qFromBigEndian<quint16>(resourceFile.constData() + at + 6 + 2 * i));
        if (text == name)
            return record;
    }
    return -1;
}

SyntheticTransferFunctions::SyntheticTransferFunctions(const QString& folder)
    : m_Folder(folder)
{
}

void SyntheticTransferFunctions::WriteLines(const QString& relativePath, const QStringList& lines)
{
    const QString path = m_Folder + QStringLiteral("/Transferfunctions/") + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
    // Writing the same path again replaces the content but must not list the file twice for rcc.
    if (!m_Files.contains(relativePath))
        m_Files.append(relativePath);
}

void SyntheticTransferFunctions::Remove(const QString& relativePath)
{
    QFile::remove(m_Folder + QStringLiteral("/Transferfunctions/") + relativePath);
    // The path has to leave the list too, or the listing would name a file that rcc cannot find.
    m_Files.removeAll(relativePath);
}

void SyntheticTransferFunctions::WriteBSKCase(const QString& group, int loadCase)
{
    for (int input = 1; input <= 4; ++input) {
        for (int direction = 1; direction <= 3; ++direction)
            WriteLines(QStringLiteral("%1/BSKUefuM_%2_%3_%4.txt").arg(group).arg(loadCase).arg(input).arg(direction),
                       BSKLines(group, loadCase, input, direction));
    }
}

void SyntheticTransferFunctions::WriteStaticForces()
{
    QStringList lines;
    for (int row = 0; row < 420; ++row)
        lines.append(QStringList{FormatReal(StaticForce(row, 0)), FormatReal(StaticForce(row, 1)),
                                 FormatReal(StaticForce(row, 2))}
                         .join(QLatin1Char(',')));
    WriteLines(QStringLiteral("static_forces.txt"), lines);
}

void SyntheticTransferFunctions::WriteUCMCase(const QString& group, int loadCase)
{
    const QString base = QStringLiteral("%1/Ucm_1_%2").arg(group).arg(loadCase);
    QStringList frequencies;
    for (int f = 0; f < 120; ++f)
        frequencies.append(QString::number(UCMFrequency(f)));
    // All 120 frequencies go on a single line, whereas the nodes file below has one line per node
    // and the static file one line of six values per node.
    WriteLines(base + QStringLiteral("_freq.txt"), {frequencies.join(QLatin1Char(','))});

    QStringList nodes;
    QStringList statik;
    for (int n = 0; n < 8; ++n) {
        nodes.append(QString::number(UCMNode(n)));
        QStringList values;
        for (int v = 0; v < 6; ++v)
            values.append(FormatReal(UCMStatic(n, v)));
        statik.append(values.join(QLatin1Char(',')));
    }
    WriteLines(base + QStringLiteral("_nodes.txt"), nodes);
    WriteLines(base + QStringLiteral("_statik.txt"), statik);

    // The position of a letter is the number passed to UCMValue, so kind 2 is written to the U_H
    // files and axis 1 to those ending in y.
    const QString kinds = QStringLiteral("FGHL");
    const QString axes = QStringLiteral("xyz");
    for (int kind = 0; kind < 4; ++kind) {
        for (int axis = 0; axis < 3; ++axis) {
            QStringList lines;
            for (int n = 0; n < 8; ++n) {
                // One line per node with 6 * 120 = 720 tokens; b = 2 at f = 5 is token 245.
                QStringList tokens;
                for (int b = 0; b < 6; ++b) {
                    for (int f = 0; f < 120; ++f)
                        tokens.append(FormatComplex(UCMValue(loadCase, kind, axis, n, b, f)));
                }
                lines.append(tokens.join(QLatin1Char(',')));
            }
            WriteLines(base + QStringLiteral("_U_%1%2.txt").arg(kinds[kind]).arg(axes[axis]), lines);
        }
    }
}

// Returns the path of the packed file, or an empty string on failure. The error text is optional
// and is set only in the failure case.
QString SyntheticTransferFunctions::BuildResourceFile(QString* error) const
{
    const QString listing = m_Folder + QStringLiteral("/Transferfunctions.qrc");
    QFile list(listing);
    list.open(QIODevice::WriteOnly | QIODevice::Truncate);
    list.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource>\n");
    for (const QString& file : m_Files)
        list.write(QStringLiteral("<file>Transferfunctions/%1</file>\n").arg(file).toUtf8());
    list.write("</qresource>\n</RCC>\n");
    // Closing flushes the listing to disk before the separate rcc process reads it.
    list.close();

    const QString output = m_Folder + QStringLiteral("/Transferfunctions.rcc");
    QProcess rcc;
    rcc.setWorkingDirectory(m_Folder);
    // The tables are stored uncompressed, as in the supplied file.
    rcc.start(QStringLiteral(QUOR_RCC_EXECUTABLE),
              {QStringLiteral("--binary"), QStringLiteral("--no-compress"), listing, QStringLiteral("-o"), output});
    // Covers a program that did not start, one still running after two minutes, a crash and an
    // error exit. The text joins what rcc printed with the message of QProcess, since a program
    // that never started prints nothing.
    if (!rcc.waitForFinished(120000) || rcc.exitStatus() != QProcess::NormalExit || rcc.exitCode() != 0) {
        if (error != nullptr)
            *error = QString::fromLocal8Bit(rcc.readAllStandardError()) + rcc.errorString();
        return QString();
    }
    return output;
}

} // namespace lumbaratest
