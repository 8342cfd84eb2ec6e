#pragma once

#include <Sismara/FileAnalysisData.h>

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
// is not kept) and the mode's view manager. It adds nothing to the ribbon, and nothing reads what
// it keeps.
class DataController : public kel::windara::ControllerIF
{
    Q_OBJECT

public:
    explicit DataController(QObject* parent);
    ~DataController() override;

    bool Setup(kel::windara::SystemModeIF* mode) override;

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
