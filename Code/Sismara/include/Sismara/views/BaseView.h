#pragma once

#include <Sismara/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>
#include <Windara/ViewWidget.h>

#include <QString>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class BaseViewImpl;

// The base of every analysis view: binds the view to the opened recording and gives all
// views one refresh protocol. A change is announced cheaply (the interface-changed flag,
// InterfaceChanged); a view redraws only when it is asked to update, its flag is set and it
// is not closing, so hidden views cost nothing and a closing view never draws.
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

    // `data` may be empty: each subclass decides whether that is an error. The
    // interface-changed flag starts set, the closing flag clear.
    BaseView(const QString& title, QWidget* parent, FileAnalysisDataSPtr data);
    ~BaseView() override;

    // Sets or clears the interface-changed flag; emits nothing.
    void SetInterfaceChanged(bool changed);
    bool IsInterfaceChanged() const;
    // Marks the view as being closed; the mark is never taken back.
    void SetClosing();
    bool IsClosing() const;
    // What a drawing UpdateInterface asks first: the data changed and the view is not closing.
    bool ShouldRedraw() const;

    FileAnalysisDataSPtr GetFileAnalysisData() const;

signals:
    void InterfaceChanged();

public slots:
    // Stores the recording, then calls UpdateInterface (also for the same recording).
    virtual void OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData);
    // The subclass redraws itself from its data.
    virtual void UpdateInterface() = 0;
    // Sets the interface-changed flag and emits InterfaceChanged once: for views that changed
    // data other views show.
    void OnInterfaceChanged();

protected:
    void SetFileAnalysisData(const FileAnalysisDataSPtr& data);

private:
    std::unique_ptr<BaseViewImpl> d;
};

// The 44 nominal one-third-octave band centres from 0.02 Hz to 400 Hz, ascending (0.032, not
// 0.0315): the band axis of the whole-body analyses, over which views chart band values.
SISMARA_EXPORT extern const QVector<double> THIRD_OCTAVE_CENTRE_FREQUENCIES;

} // namespace sismara
} // namespace quor
} // namespace dorvan
