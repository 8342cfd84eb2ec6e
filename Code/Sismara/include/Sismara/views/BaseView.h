#pragma once

#include <Sismara/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>
#include <Sismara/views/ViewInputs.h>
#include <Windara/ViewWidget.h>

#include <QString>
#include <QVariantList>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class BaseViewImpl;

// The base of every analysis view: binds the view to the opened recording and holds the one
// rule for when a view computes (RecomputeRule): when, and only when, its recording, its
// selection or one of its own inputs changed since its last computation. UpdateInterface
// applies it, whoever asks: the tab that becomes current, an input edited in the view, a
// report about to be written. Nothing is announced between views; each one reads what it
// computes from when asked. A closing view never computes again.
//
// A view is owned by its Qt parent (the view manager); nothing holds it by a shared pointer.
class SISMARA_EXPORT BaseView : public kel::windara::ViewWidget
{
    Q_OBJECT

public:
    // The type names under which the data views are registered with the view manager.
    static const QString RAW_DATA_VIEW;
    static const QString FFT_DATA_VIEW;
    static const QString PSD_DATA_VIEW;

    // `data` may be empty: each subclass decides whether that is an error. Nothing is computed
    // yet, and the closing flag is clear.
    BaseView(const QString& title, QWidget* parent, FileAnalysisDataSPtr data);
    ~BaseView() override;

    // Marks the view as being closed; the mark is never taken back.
    void SetClosing();
    bool IsClosing() const;
    // Whether UpdateInterface would compute nothing: the results on show are those of the
    // inputs now, or the view is closing.
    bool IsCurrent() const;

    FileAnalysisDataSPtr GetFileAnalysisData() const;

public slots:
    // Stores the recording, then computes when the view is shown.
    virtual void OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData);
    // Computes and draws, under the wait cursor, when the inputs changed since the last
    // computation; otherwise does nothing.
    virtual void UpdateInterface();

protected:
    void SetFileAnalysisData(const FileAnalysisDataSPtr& data);
    // What the view computes from now. By default the recording, its selections and OwnInputs.
    virtual ViewInputs CurrentInputs() const;
    // The view's own inputs by value (its parameters as they stand); none by default.
    virtual QVariantList OwnInputs() const;
    // Computes from the inputs now and shows the results. Nothing by default.
    virtual void Compute();
    // UpdateInterface when the view is shown; a hidden view computes when it is next shown.
    void UpdateIfShown();

    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<BaseViewImpl> d;
};

// The 44 nominal one-third-octave band centres from 0.02 Hz to 400 Hz, ascending (0.032, not
// 0.0315): the band axis of the whole-body analyses, over which views chart band values.
SISMARA_EXPORT extern const QVector<double> THIRD_OCTAVE_CENTRE_FREQUENCIES;

} // namespace sismara
} // namespace quor
} // namespace dorvan
