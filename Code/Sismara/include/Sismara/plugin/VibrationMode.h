#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>

#include <Quadrill/SystemModeIF.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class VibrationModeImpl;

// The program's one system mode. It owns the five controllers that fill the "Home" ribbon
// page (system, whole body, hand-arm, import-export, data), registers the shared data views
// with its view manager and wires the controllers together: an imported recording goes from
// the import-export controller through the size check here to the body controllers and the
// data controller; a body controller that needs a recording asks for an import; the report
// writer of the analysis opened goes to the import-export controller for export.
//
// Construct it once the main window exists (see SystemModeIF).
class SISMARA_EXPORT VibrationMode : public kel::windara::SystemModeIF
{
    Q_OBJECT

public:
    explicit VibrationMode(QObject* parent);
    ~VibrationMode() override;

    // Adds the controllers, registers the views and makes the connections; called once by
    // the mode manager.
    bool Setup() override;

protected:
    bool OnActivate() override;
    bool OnDeactivate() override;

private slots:
    // Gives a recording of at least 1024 samples the selections of the recording before
    // (FileAnalysisData::CarrySelectionsFrom), hands it to the hand-arm, then the whole-body,
    // then the data controller, and names the main window after its file; a shorter one is
    // refused with a warning box and changes nothing (the window keeps its title).
    void OnFileLoaded(const FileAnalysisDataSPtr& data);

private:
    std::unique_ptr<VibrationModeImpl> m_Impl;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
