#pragma once

#include <Windara/WindaraExport.h>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractItemDelegate;
class QAbstractProxyModel;
class QFileIconProvider;

namespace dorvan {
namespace kel {
namespace windara {

class PathSelectorWidgetImpl;

// A line edit for a file or folder path with a "Browse" button that opens a file
// dialog. The path is checked against the file mode as it is typed: white for a valid
// path, light red for an invalid one, with signals telling which.
class WINDARA_EXPORT PathSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    // The same numbers as QFileDialog::FileMode.
    enum FileMode
    {
        AnyFile = 0,
        ExistingFile = 1,
        Directory = 2
    };
    Q_ENUM(FileMode)

    PathSelectorWidget(const QString& caption, const QString& directory, const QString& filter,
                       QWidget* parent = nullptr);
    explicit PathSelectorWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PathSelectorWidget() override;

    // The typed path; a relative one taken in the folder the widget shows (the folder it was
    // made with, set or browsed to last; the home folder before any), as CheckPath takes it.
    QString GetPath() const;
    // Sets the dialog's folder and the text, then checks it.
    void SetPath(QString path);
    bool IsPathValid() const;

    FileMode GetFileMode() const;
    void SetFileMode(FileMode mode);

    // What the path is for, besides the file mode: `refusal` gives why a path the mode takes
    // cannot be used (empty when it can), and such a path is invalid, coloured light red, as
    // one the mode refuses. The field's colour then says what its user will do with it, every
    // time the path is checked (typed, browsed to, left). Checks the path again.
    void SetPathCheck(std::function<QString(const QString& path)> refusal);

    // Valid when the folder exists; emits OnValidPath or OnInvalidPath with the text.
    void SetDirectory(QString directory);
    QDir GetDirectory() const;
    QString GetDirectoryName() const;

    void SelectFile(const QString& file);
    void SelectNameFilter(const QString& filter);
    QString SelectedNameFilter() const;

    QColor GetLineEditColor() const;
    void SetLineEditColor(QColor color);

    // Read once, when the button is built.
    QString GetBrowseButtonCaption() const;
    void SetBrowseButtonCaption(const QString& caption);

    QFileDialog::AcceptMode GetAcceptMode() const;
    // Holds only until the next browse, which sets the accept mode from the file mode.
    void SetAcceptMode(QFileDialog::AcceptMode mode);
    QString GetCaption() const;
    void SetCaption(const QString& caption);
    QString GetDefaultSuffix() const;
    void SetDefaultSuffix(const QString& suffix);
    QDir::Filters GetFilter() const;
    void SetFilter(QDir::Filters filters);
    QStringList GetHistory() const;
    void SetHistory(const QStringList& paths);
    QFileIconProvider* GetIconProvider() const;
    void SetIconProvider(QFileIconProvider* provider);
    QAbstractItemDelegate* GetItemDelegate() const;
    void SetItemDelegate(QAbstractItemDelegate* delegate);
    QString GetLabelText(QFileDialog::DialogLabel label) const;
    void SetLabelText(QFileDialog::DialogLabel label, const QString& text);
    QStringList GetNameFilters() const;
    void SetNameFilters(const QStringList& filters);
    void SetNameFilter(const QString& filter);
    QFileDialog::Options GetOptions() const;
    void SetOptions(QFileDialog::Options options);
    void SetOption(QFileDialog::Option option, bool on = true);
    QAbstractProxyModel* GetProxyModel() const;
    void SetProxyModel(QAbstractProxyModel* model);
    QList<QUrl> GetSidebarUrls() const;
    void SetSidebarUrls(const QList<QUrl>& urls);
    QFileDialog::ViewMode GetViewMode() const;
    void SetViewMode(QFileDialog::ViewMode mode);
    QByteArray SaveState() const;
    bool RestoreState(const QByteArray& state);

public slots:
    void ShowFileDialog();
    void CheckPath();
    // Colours the line edit white, nothing else.
    void ResetErrorState();

signals:
    void OnSelectFile();
    void FileSelectionCancelled();
    void OnInvalidPath(const QString& InvalidPath);
    void OnValidPath(const QString& ValidPath);
    void OnLineEditTextChanged();
    void ValidFile(const QString&);
    void InvalidFile(const QString&);

private:
    void Build();

    std::unique_ptr<PathSelectorWidgetImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
