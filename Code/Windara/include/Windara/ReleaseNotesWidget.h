#pragma once

#include <Windara/WindaraExport.h>

#include <QWidget>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class ReleaseNotesWidgetImpl;

// Lists the versions whose release notes are installed under
// "<application folder>/../data/ReleaseNotes" (files "<application>.<major>.<minor>.<revision>",
// HTML in UTF-8) and shows the notes of the chosen version, the last one at first.
class WINDARA_EXPORT ReleaseNotesWidget : public QWidget
{
    Q_OBJECT

public:
    // Throws DorvanException<std::runtime_error> "No release notes found." when the
    // folder is missing or holds no release-notes file of this application.
    explicit ReleaseNotesWidget(QWidget* parent = nullptr);
    ~ReleaseNotesWidget() override;

private:
    std::unique_ptr<ReleaseNotesWidgetImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
