#pragma once

#include <Sismara/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/Section.h>

#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

// The "Spectral Data" part of a report: per direction the FFT parameters and spectrum plot,
// the PSD parameters and the PSD view's plot, from the FFT, PSD and raw data of the file.
class SISMARA_EXPORT SpectralDataReportPart
{
public:
    // The file whose spectra are written, asked for at every write.
    typedef std::function<FileAnalysisDataSPtr()> FileSource;
    // The PSD picture of direction 1, 2 or 3 as an HTML image tag; empty when there is none.
    typedef std::function<QString(int)> PictureSource;
    // The FFT spectrum of direction 1, 2 or 3 for the FFT data's settings.
    typedef std::function<QVector<QPointF>(int)> SpectrumSource;

    // `section`: the "Spectral Data" section made by CreateSections. The FFT spectra come from
    // `fftSpectrum` (an open view that holds them) or, without one, from the FFT data.
    SpectralDataReportPart(SectionSPtr section, FileSource file, SpectrumSource fftSpectrum = SpectrumSource());

    // "Spectral Data" with "X", "Y", "Z", each with "Graph" and "Statistics"; all selected.
    static SectionSPtr CreateSections();
    static SectionSPtr CreateDirectionSections(const QString& direction);

    // Empty when "Spectral Data" is not selected or nothing under it is written. A file
    // without FFT, PSD or raw data writes no rows and pictures of the missing kind. `step` is
    // called after each direction's spectra.
    QString GetHTML(int pageWidth, const PictureSource& psdPicture,
                    const ExportAlgorithmHandler::Step& step = ExportAlgorithmHandler::Step()) const;
    QString GetText(const QString& separator) const;

private:
    SectionSPtr m_section;
    FileSource m_file;
    SpectrumSource m_fftSpectrum;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
