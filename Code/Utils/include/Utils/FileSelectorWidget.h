#pragma once

#include <Utils/UtilsExport.h>

#include <QWidget>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// A line edit for one file path with a "Browse" button that opens a file dialog. While the
// user types, the background shows whether the path can be used (white) or not (pink): an
// existing file or folder, or a new file name in an existing folder, can; each usable path
// is announced as an absolute path. A cancelled Browse leaves the typed path.
class UTILS_EXPORT FileSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    // The initial path is shown as it is, not checked.
    FileSelectorWidget(const QString& path, const QString& filter, QWidget* parent = nullptr);
    ~FileSelectorWidget() override;

signals:
    void PathChanged(const QString& _newPath);

protected slots:
    void OnButtonPressed();
    void OnTextEditing(const QString& _newText);
    void changeEvent(QEvent* _event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
