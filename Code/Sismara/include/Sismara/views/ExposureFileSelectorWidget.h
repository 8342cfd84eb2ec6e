#pragma once

#include <Sismara/SismaraExport.h>

#include <QString>
#include <QWidget>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class ExposureFileSelectorWidgetImpl;

// One recording file of an exposure (seat, back, hands or feet): its file name and a "Browse"
// button. Only files that exist are taken.
class SISMARA_EXPORT ExposureFileSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    // The folder of the last file chosen in any selector.
    static const QString LAST_DIR_KEY;

    // `name` names the file in the open dialog's caption.
    ExposureFileSelectorWidget(const QString& name, QWidget* parent);
    ~ExposureFileSelectorWidget() override;

    // False, with nothing changed, when no file exists at `path`; otherwise stores it, shows its
    // name and emits FilePathChanged (also when the path is the same).
    bool SetFilePath(const QString& path);
    QString GetFilePath() const;

public slots:
    // Forgets the path without a signal.
    void ClearFilePath();

signals:
    void FilePathChanged(const QString& _newFilePath, const QString& _oldPath);

private slots:
    void OnBrowseButtonClicked();

private:
    std::unique_ptr<ExposureFileSelectorWidgetImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
