#pragma once

#include <Sismara/jobs/ProgressFace.h>

#include <QFrame>
#include <QList>
#include <QMargins>
#include <QString>

#include <functional>

class QProgressBar;
class QPushButton;

namespace dorvan {
namespace quor {
namespace sismara {

class NoteArea;
class WrappedLabel;

// The strip along the bottom of a view while it computes: what it does, a progress bar and
// "Cancel". It lies under the view's own widgets, not over them: while it shows, the view's
// bottom contents margin grows by its height, so the view's layout (which belongs to the view)
// lays the plots out above it with their axes whole. It follows the view's size.
//
// It also says when the results on show are not those of the settings on show: while a
// computation runs with the former results still drawn, after a computation that ended
// without results (cancelled, or failed with its cause), and while a setting edited in the view
// is not yet computed; then it stays with "Compute" in place of the bar. It is the view's face
// of its computation's progress (ProgressFace).
//
// Its text takes as many lines as the view leaves it above the least height of the view's own
// contents, two at least: the axes of the plots above stay whole under a long text (several
// fields refused, each with its reason), whose further lines scroll within the strip under the
// mouse wheel and read whole in its tooltip.
class ComputationBanner : public QFrame, public ProgressFace
{
    Q_OBJECT

public:
    explicit ComputationBanner(QWidget* view);

    // The least height of the view's own contents at a width, which the strip leaves them.
    void SetContentsLeast(std::function<int(int)> least);

    void Start();
    // How far the computation is, 0 to 1; busy until it is more than 0.
    void ShowFraction(double fraction) override;
    void Stop();

    // What the view shows besides a running computation; none hides the strip when no
    // computation runs.
    enum class Standing
    {
        None,
        // Nothing computed for the settings now: a setting was edited since the results on
        // show were computed, or the last computation was cancelled, or discarded because the
        // settings changed while it ran.
        NotComputed,
        // The computation for the settings now failed.
        Failed,
        // A setting now is one the view cannot compute with (a value typed that it cannot use):
        // nothing is computed, and "Compute" is not offered until the setting is mended.
        Refused
    };
    // Shows the strip with "Compute" when no computation runs (Stop) and `standing` is not
    // None (without it for Refused). `cause`: why the computation failed, or why the setting is
    // refused, in the user's words. `valuesOf`, when values that are not those of the settings
    // on show are on show (also while a computation runs): whose they are, in words that end
    // "The values shown are those of" ("the previous settings", "the previous recording"); the
    // view knows, the strip only says it.
    void SetStanding(Standing standing, const QString& cause = QString(), const QString& valuesOf = QString());

    QProgressBar* Bar() const { return m_Bar; }
    QPushButton* CancelButton() const { return m_Cancel; }
    QPushButton* ComputeButton() const { return m_Compute; }

    // Dims the widgets that show results, or gives them back their look: results that
    // are not those of the settings on show read as such at a glance. Each is dimmed by a veil
    // laid over it (PreviousResultsVeil), so it still draws itself alone, and a picture taken
    // of it (a report's plot) never carries the mark.
    static void MarkAsPrevious(const QList<QWidget*>& results, bool marked);

signals:
    void CancelClicked();
    void ComputeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the strip in the room it takes from the view's bottom margin.
    void Hold();
    // Also gives the strip its room in the view's bottom margin.
    void Place();
    // Its height at the view's width, its text's lines fitted to the room the view leaves it.
    int Height();
    int HeightOfRow(int width) const;
    // Gives the view's contents back their whole height.
    void Release();
    void ShowText();

    WrappedLabel* m_Text = nullptr;
    // The text's lines that the strip has room for (NoteArea).
    NoteArea* m_TextArea = nullptr;
    std::function<int(int)> m_ContentsLeast;
    // The lines of a strip that are not scrolled, however small the view.
    static constexpr int LEAST_LINES = 2;
    QProgressBar* m_Bar = nullptr;
    static constexpr int BarSteps = 1000;
    QPushButton* m_Cancel = nullptr;
    QPushButton* m_Compute = nullptr;
    bool m_Running = false;
    Standing m_Standing = Standing::None;
    QString m_Cause;
    QString m_ValuesOf;
    // The view's contents margins before the strip took its room; whether it holds it.
    QMargins m_ViewMargins;
    bool m_Holding = false;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
