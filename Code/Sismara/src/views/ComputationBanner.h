#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dorvan {
namespace quor {
namespace sismara {

// The strip along the bottom of a view while it computes: what it does, a progress bar and
// "Cancel". It lies over the view's own widgets (the view's layout belongs to the view) and
// follows the view's size.
class ComputationBanner : public QFrame
{
    Q_OBJECT

public:
    explicit ComputationBanner(QWidget* view);

    void Start();
    void SetPercent(int percent);
    void Stop();

    QProgressBar* Bar() const { return m_Bar; }
    QPushButton* CancelButton() const { return m_Cancel; }

signals:
    void CancelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QLabel* m_Text = nullptr;
    QProgressBar* m_Bar = nullptr;
    QPushButton* m_Cancel = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
