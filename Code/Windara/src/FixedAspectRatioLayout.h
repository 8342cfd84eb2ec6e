#pragma once

#include <Windara/WindaraExport.h>

#include <QLayout>
#include <QRect>

namespace dorvan {
namespace kel {
namespace windara {

// Holds one item and gives it the largest rectangle of a fixed width-to-height ratio
// that fits the space the layout receives, centred in it. Exported for the tests only.
class WINDARA_EXPORT FixedAspectRatioLayout : public QLayout
{
    Q_OBJECT

public:
    FixedAspectRatioLayout(float aspectRatio, int spacing);
    FixedAspectRatioLayout(QWidget* parent, float aspectRatio, int spacing);
    ~FixedAspectRatioLayout() override;

    // A layout that holds an item ignores further items: they are neither taken nor deleted.
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    virtual void AddLayoutItem(QLayoutItem* item);
    virtual void AddLayoutWidget(QWidget* widget);
    // Holds `item` instead of the current item, which goes back to the caller.
    virtual QLayoutItem* ReplaceLayoutItem(QLayoutItem* item);
    virtual QLayoutItem* TakeLayoutItem();
    virtual bool HasLayoutItem() const;
    virtual QRect GetItemGeometry() const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Stores a new ratio; it takes effect at the next new rectangle.
    void SetAspectRatio(float aspectRatio);

private:
    QLayoutItem* m_Item = nullptr;
    QRect* m_LastReceived;
    QRect* m_ItemGeometry;
    float m_AspectRatio;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
