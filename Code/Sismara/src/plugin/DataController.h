#pragma once

#include <Sismara/spectra/FileAnalysisData.h>

#include <Quadrill/ControllerIF.h>

#include <QPointer>

namespace dorvan {
namespace kel {
namespace windara {
class ViewManagerWidget;
class ViewWidget;
} // namespace windara
} // namespace kel

namespace quor {
namespace sismara {

// Keeps the most recently imported recording that the mode took (one it refuses for its size
// is not kept) and the mode's view manager. It adds nothing to the ribbon. The mode carries the
// selections of the recording it keeps over to the next one it takes.
class DataController : public kel::windara::ControllerIF
{
    Q_OBJECT

public:
    explicit DataController(QObject* parent);
    ~DataController() override;

    bool Setup(kel::windara::SystemModeIF* mode) override;
    // The recording kept; empty before the first.
    FileAnalysisDataSPtr GetFile() const;

public slots:
    void OnFileOpened(FileAnalysisDataSPtr data);
    void OnFileClosed(FileAnalysisDataSPtr data);
    void SetViewManager(kel::windara::ViewManagerWidget* viewManager);

protected slots:
    void OnViewClosed(kel::windara::ViewWidget* view);

private:
    FileAnalysisDataSPtr m_File;
    QPointer<kel::windara::ViewManagerWidget> m_ViewManager;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
