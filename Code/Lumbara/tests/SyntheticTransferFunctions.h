#pragma once

// A small transfer-function data set in the exact text layout of the real one, with values
// that follow known rules, so that the readers' indexing and number parsing can be checked
// value by value. It is written into a folder and packed with `rcc -binary` into a resource
// file like the one supplied with the program.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <complex>

namespace lumbaratest {

// Posture-group folders in the data set's order; the rules below use the position.
int GroupIndex(const QString& group);

// Frequency of column f (0 ... 120) of a BSK file: f / 4 Hz.
double BSKFrequency(int f);
// Value of one disc level (1 ... 6), component (1 ... 3), frequency column f (0 ... 120) of
// the BSK file of a group, case, input (1 ... 4) and direction (1 ... 3). Column 0 is real.
std::complex<double> BSKValue(const QString& group, int loadCase, int input, int direction, int component, int level,
                              int f);
// Row r (0 ... 419), column c (0 ... 2) of the static forces.
double StaticForce(int row, int column);
// UCM tables of a case: frequency column f (0 ... 119), node line n (0 ... 7), static value
// v (0 ... 5) of node n, and displacement of kind (0 F, 1 G, 2 H, 3 L), axis (0 x, 1 y, 2 z),
// node line n, block b (0 ... 5), frequency column f.
double UCMFrequency(int f);
int UCMNode(int n);
double UCMStatic(int n, int v);
std::complex<double> UCMValue(int loadCase, int kind, int axis, int n, int b, int f);

// The number forms of the tables: a plain real ("-63.508", "0") when the imaginary part is
// 0, else "<real><sign><imaginary>i" with exponents written "e-05".
QString FormatComplex(std::complex<double> value);
QString FormatReal(double value);

// The lines of one BSK file (without line ends).
QStringList BSKLines(const QString& group, int loadCase, int input, int direction);

// The offset of the tree record of the node named `name` in a binary resource file as rcc
// writes it (header: "qres", version, tree, data and names offsets; a record of 14 bytes in
// version 1, 22 from version 2 on, starting with its name's offset); -1 when there is none.
// Tests damage the file there.
int TreeRecordOf(const QByteArray& resourceFile, const QString& name);

class SyntheticTransferFunctions
{
public:
    // Files go under "<folder>/Transferfunctions/".
    explicit SyntheticTransferFunctions(const QString& folder);

    // The 12 BSK files of a group and case.
    void WriteBSKCase(const QString& group, int loadCase);
    // One file given as lines; each line gets its carriage return and line feed.
    void WriteLines(const QString& relativePath, const QStringList& lines);
    void WriteStaticForces();
    // The 15 UCM files of a group and case.
    void WriteUCMCase(const QString& group, int loadCase);
    // Takes a file out of the set again.
    void Remove(const QString& relativePath);

    // Packs every file written into "<folder>/Transferfunctions.rcc" with rcc and returns
    // its path; empty, with the reason in `error`, when rcc fails.
    QString BuildResourceFile(QString* error) const;

private:
    QString m_Folder;
    QStringList m_Files;
};

} // namespace lumbaratest
