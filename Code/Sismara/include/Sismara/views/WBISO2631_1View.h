#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/WBBasedView.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class WBISO2631_1ViewImpl;

// Whole-body vibration after ISO 2631-1 (1997): the application selector above the direction
// tabs and, for the health assessment on the seat surface, the "Caution Zone" tab with the
// health-guidance caution zones of the standard's Annex B (Figure B.1).
class SISMARA_EXPORT WBISO2631_1View : public WBBasedView
{
    Q_OBJECT

public:
    WBISO2631_1View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~WBISO2631_1View() override;

    // Hands the application to the analysis; the "Caution Zone" tab is there exactly while
    // the application is the health assessment on the seat surface (0).
    void SetApplication(int application);
    // The caption of the checked application.
    QString GetApplication() const;
    // The caution-zone plot, also while its tab is not shown.
    QWidget* GetCautionZoneWidget() const;

public slots:
    void OnNewFileOpened(FileAnalysisDataSPtr _data) override;
    void OnApplicationChanged();

private:
    std::unique_ptr<WBISO2631_1ViewImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
