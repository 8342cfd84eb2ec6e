#pragma once

#include <QFrame>
#include <QMargins>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dorvan {
namespace quor {
namespace sismara {

// The strip along the bottom of a view while it computes: what it does, a progress bar and
// "Cancel". It lies under the view's own widgets, not over them: while it shows, the view's
// bottom contents margin grows by its height, so the view's layout (which belongs to the view)
// lays the plots out above it with their axes whole. It follows the view's size.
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
    // Gives the view's contents back their whole height.
    void Release();

    QLabel* m_Text = nullptr;
    QProgressBar* m_Bar = nullptr;
    QPushButton* m_Cancel = nullptr;
    // The view's contents margins before the strip took its room; whether it holds it.
    QMargins m_ViewMargins;
    bool m_Holding = false;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
