#pragma once

#include <Lumbara/BSK.h>
#include <Lumbara/LumbaraExport.h>
#include <Lumbara/UCM.h>
#include <System/ModuleIF.h>

#include <QString>
#include <QVector>

#include <complex>
#include <memory>

namespace dorvan {
namespace quor {
namespace lumbara {

class LumbaraImpl;

// The Lumbara module: the lumbar-spine model data of ISO 2631-5:2018 and its readers.
//
// The readers turn the text tables under ":/Transferfunctions/" into value tables. They
// keep no state, need no started module and may run on any thread; each call reads the
// resources anew, so callers keep what they need. The tables are registered from the
// external data file on first use (see TransferFunctionResources); without that file every
// read fails with a log line naming the file that was looked for.
//
// The ISO 2631-5:2018 analysis reaches the readers through s_Instance.
class LUMBARA_EXPORT Lumbara : public dorvan::kel::system::ModuleIF
{
    Q_OBJECT

public:
    explicit Lumbara(const dorvan::kel::system::ModuleInfo& info);
    ~Lumbara() override;

    // The transfer functions of one posture group ("group1" ... "group5", "handsinlap") and
    // load case (1 ... 30): the 12 files "BSKUefuM_<case>_<input>_<direction>.txt". A file
    // that cannot be opened logs "Could not open the file" with its path and ends the read:
    // the tables of that file and of all later ones stay empty. Any other folder name is
    // refused with a warning and an empty result.
    BSK LoadBSK(const QString& folder, int loadCase);
    // One BSK file, "BSKUefuM_<caseText>_<index + 1>.txt" (caseText may be "<case>_<input>"),
    // appended to caller-owned vectors: levels[level][component][frequency] and the
    // frequencies. Pass both empty. `extra` is not read.
    void LoadBSK(const QString& folder, const QString& caseText, const QString& extra, int index,
                 QVector<QVector<QVector<std::complex<double>>>>& levels, QVector<double>& frequencies);
    // The static forces: one row of three values per line of "static_forces.txt". The
    // argument is not read. Empty, with an assertion message, when the file cannot be opened.
    QVector<QVector<double>> LoadStaticForces(const QString& path);
    // The UCM tables of one case; `folder` carries its trailing "/" ("group1/"). Empty when
    // the frequency, node or static-value file cannot be opened; a missing displacement
    // file leaves its axis empty.
    UCM LoadUCM(const QString& folder, const QString& caseText);

    // Whether the model data can be read, its file registered first when needed (a line in
    // the log says what is wrong otherwise); `dataFile` receives the file looked for, empty
    // when none can be named. Looks again at every call: the data may be supplied meanwhile.
    static bool IsModelDataAvailable(QString* dataFile = nullptr);

    // The module object once System has created it; null before.
    static Lumbara* s_Instance;

protected:
    bool OnStart() override;
    bool OnStop() override;
    bool OnReset() override;

    // Reads "<real><sign><imaginary>i" as written in the tables ("0.4781-0.0042159i",
    // "-1.5028e-11-4.0366e-11i", "1e-05+2e+03i"), a plain real ("-63.508") or a plain
    // imaginary ("3i", "-3i"). Only a lower-case "e" is an exponent and only a lower-case
    // "i" the imaginary unit; a part that is not a number reads as 0.
    std::complex<double> ConvertComplex(const QString& text) const;

private:
    std::unique_ptr<LumbaraImpl> d;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
