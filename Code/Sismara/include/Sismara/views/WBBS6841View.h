#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/WBBasedView.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class WBBS6841ViewImpl;

// Whole-body vibration after BS 6841 (1987), with the application selector above the
// direction tabs.
class SISMARA_EXPORT WBBS6841View : public WBBasedView
{
    Q_OBJECT

public:
    WBBS6841View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~WBBS6841View() override;

    // The caption of the checked application.
    QString GetApplication() const;

public slots:
    void OnApplicationChanged();

private:
    std::unique_ptr<WBBS6841ViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
