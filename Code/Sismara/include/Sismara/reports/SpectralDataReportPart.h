#pragma once

#include <Sismara/spectra/ButterworthParameters.h>
#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/Section.h>
#include <Utils/ComputationProgress.h>

#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
class BaseView;
class SnapshotPictures;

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
    // What a view that shows no spectrum at all says: why, as it says it
    // (BaseView::WhyNothingToShow; empty when it shows spectra), and the band limit its panel
    // shows, of which the sentence may speak: the file's data keep the last band that passed
    // something, a band the view shows no spectrum of.
    struct Nothing
    {
        QString why;
        ButterworthParameters band;
    };
    typedef std::function<Nothing()> NothingSource;

    // The settings of one spectrum as the part writes them.
    struct Settings
    {
        ButterworthParameters filter;
        QString window;
        QString graphStyle;
    };
    // What the part writes, taken on the window's thread: plain values, written on any thread.
    struct Direction
    {
        // Ticked and present in the recording.
        bool shown = false;
        bool ST = false, GR = false;
        int windowSize = 0;
        QImage fftPicture;
        QString psdPicture;
    };
    struct Values
    {
        bool selected = false;
        bool fft = false, psd = false;
        Settings fftSettings, psdSettings;
        // What the FFT and PSD views say in place of their spectra; empty when they show them.
        QString fftNothing, psdNothing;
        // The PSD's method, scaling and Welch rows of its HTML table.
        QString psdRows;
        Direction directions[3];
    };

    // `section`: the "Spectral Data" section made by CreateSections. The FFT spectra come from
    // `fftSpectrum` (an open view that holds them) or, without one, from the FFT data. Where
    // `fftNothing` or `psdNothing` says why its view shows no spectrum, that sentence stands in
    // every direction whose block of that spectrum is written (its settings, its picture or
    // both), after the settings and in place of the picture, never an empty plot; in every
    // format, whatever sections the wizard offers for it. The settings are then those the view
    // shows with it, its band limit included.
    SpectralDataReportPart(SectionSPtr section, FileSource file, SpectrumSource fftSpectrum = SpectrumSource(),
                           NothingSource fftNothing = NothingSource(), NothingSource psdNothing = NothingSource());

    // "Spectral Data" with "X", "Y", "Z", each with "Graph" and "Statistics"; all selected.
    static SectionSPtr CreateSections();
    static SectionSPtr CreateDirectionSections(const QString& direction);
    // Of the fields of `view` (the FFT or the PSD view) that refuse their text, the first that
    // the parts ticked under `section` read, from X to Z (BaseView::RefusedFieldNamedOfAxis): a
    // direction's statistics the settings its spectra are computed with (the view's own
    // fields), its graph the spectrum, which reads that axis' offset besides. Empty when they
    // read none.
    static QString RefusedFieldRead(const SectionSPtr& section, const BaseView& view);

    // On the window's thread: the values as they stand, into `values`; the pictures
    // (`pageWidth` wide) only when `pageWidth` is not 0, added to `pictures`, which picture
    // them into `values` later, one spectrum at a time. A file without FFT, PSD or raw data
    // writes no rows and pictures of the missing kind.
    void Take(Values& values, int pageWidth, SnapshotPictures& pictures,
              const PictureSource& psdPicture = PictureSource()) const;
    // The same with the pictures taken at once.
    Values Take(int pageWidth, const PictureSource& psdPicture = PictureSource()) const;
    // On any thread. Empty when "Spectral Data" is not selected or nothing under it is written.
    // `progress` is told how far the part is and asked after each direction's spectra.
    static QString HTML(const Values& values, const ComputationProgress& progress);
    static QString Text(const Values& values, const QString& separator);

    // Take and write at once, on the window's thread.
    QString GetHTML(int pageWidth, const PictureSource& psdPicture) const;
    QString GetText(const QString& separator) const;

private:
    SectionSPtr m_section;
    FileSource m_file;
    SpectrumSource m_fftSpectrum;
    NothingSource m_fftNothing;
    NothingSource m_psdNothing;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
