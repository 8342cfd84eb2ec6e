/*
 * Checks how a property manager splits a compound value into rows, one sub-property per component,
 * and joins them again when a row changes. The fixture connects a manager, a handler and an editor
 * factory; a test adds a property, usually gives it a value, then types into a row's editor or
 * sets the row directly. An edit travels from editor to row, from there through the handler's
 * SetSubPropertyValue to the parent, and on to a grandparent if there is one. Display settings go
 * through QSettings, which outlives a single test, so the fixture clears it afterwards.
 */
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <Utils/FrameworkConstants.h>
#include <Utils/MathPropertyHandler.h>
#include <Utils/NumericVariantValidator.h>
#include <Utils/QtVariantProperty.h>
#include <Utils/VariantEditorFactory.h>
#include <Utils/VariantPropertyManager.h>

#include <Utils/TypedNumberBox.h>

#include <QDoubleSpinBox>
#include <QQuaternion>
#include <QSettings>
#include <QSignalSpy>
#include <QVector3D>
#include <QVector4D>

#include "QtPrinters.h"
#include "TypeInto.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvan::kel::utils;

namespace {

// A 4-vector shown as its position (a handled QVector3D) and W: a handled type inside a
// handled type.
class PositionAndWeight : public PropertyHandlerIF
{
public:
    // Answering QVector3D for index 0 is what creates the nesting: that type has a handler too, so
    // the Position row gets rows of its own. Any other index is a plain double, where the tree
    // ends.
    int GetSubPropertyType(int, int index) const override
    {
        return index == 0 ? int(QMetaType::QVector3D) : int(QMetaType::Double);
    }
    bool IsPropertyTypeSupported(int type) const override { return type == QMetaType::QVector4D; }
    int GetSubPropertyCount(int) const override { return 2; }
    bool IsSubPropertyEnabled(int, int) const override { return true; }
    QString GetText(const QVariant& value) const override
    {
        const QVector4D v = value.value<QVector4D>();
        return QStringLiteral("%1 %2 %3 %4").arg(v.x()).arg(v.y()).arg(v.z()).arg(v.w());
    }
    QString GetSubPropertyName(int, int index) const override
    {
        return index == 0 ? QStringLiteral("Position") : QStringLiteral("W");
    }
    // Takes the vector apart: toVector3D() drops W, so (1, 2, 3, 4) gives (1, 2, 3) for index 0
    // and 4.0 for the other row. W is widened to double to agree with the type that
    // GetSubPropertyType reports.
    QVariant GetSubPropertyValue(const QVariant& value, int index) const override
    {
        const QVector4D v = value.value<QVector4D>();
        return index == 0 ? QVariant::fromValue(v.toVector3D()) : QVariant(double(v.w()));
    }
    // The inverse of GetSubPropertyValue, and it has to stay so. It changes a copy and returns
    // that, and the part not addressed is carried over from the old value: position (1, 2, 7) set
    // on (1, 2, 3, 4) gives (1, 2, 7, 4).
    QVariant SetSubPropertyValue(const QVariant& value, int index, const QVariant& sub) const override
    {
        QVector4D v = value.value<QVector4D>();
        if (index == 0)
            v = QVector4D(sub.value<QVector3D>(), v.w());
        else
            v.setW(float(sub.toDouble()));
        return QVariant::fromValue(v);
    }
};

// Shows a vector as its length only.
class LengthOnly : public PositionAndWeight
{
public:
    int GetSubPropertyType(int, int) const override { return QMetaType::Double; }
    bool IsPropertyTypeSupported(int type) const override { return type == QMetaType::QVector3D; }
    int GetSubPropertyCount(int) const override { return 1; }
    QString GetText(const QVariant& value) const override { return QString::number(value.value<QVector3D>().length()); }
    // The row name differs from the X, Y and Z of the other handler for QVector3D, so the names
    // alone tell a test which of the two built a property.
    QString GetSubPropertyName(int, int) const override { return QStringLiteral("Length"); }
    QVariant GetSubPropertyValue(const QVariant& value, int) const override
    {
        return double(value.value<QVector3D>().length());
    }
};

// Shows a QSize as a choice among names.
class SizeChoice : public PositionAndWeight
{
public:
    // With matching false, GetAttributes hands out lists of unequal length, which the manager has
    // to notice.
    explicit SizeChoice(bool matching)
        : m_Matching(matching)
    {
    }
    bool IsPropertyTypeSupported(int type) const override { return type == QMetaType::QSize; }
    int GetSubPropertyCount(int) const override { return 0; }
    // Asks the manager for a property of the enum type in place of QSize. This works only together
    // with usable lists from GetAttributes.
    bool IsEnumeration(int) const override { return true; }
    // Fills two parallel lists, where names[i] belongs to values[i]. The matching form gives one
    // name and one value.
    bool GetAttributes(int, QStringList& names, QList<QVariant>& values) const override
    {
        names = QStringList{QStringLiteral("enumNames")};
        values = QList<QVariant>{QStringList{"Small", "Large"}};
        // The extra value has no name: one name now stands against two values.
        if (!m_Matching)
            values.append(1);
        // The result is true in both forms, so the mismatch shows only in the sizes of the lists.
        return true;
    }

private:
    bool m_Matching;
};

// Members are destroyed in reverse order of declaration: the editors go first, then the factory,
// then the manager they work on. Keep that order when adding members, or an editor could outlive
// the objects behind it.
class VariantManagerTest : public ::testing::Test
{
protected:
    VariantManagerTest()
        : math(boost::make_shared<MathPropertyHandler>())
    {
        // Handlers are consulted when a property is added, so this has to come before the first
        // AddProperty. Handlers that a test adds later take precedence over this one.
        manager.AddPropertyHandler(math);
        factory.addPropertyManager(&manager);
    }
    // Stored settings would otherwise reach the next test and change its number of decimals or its
    // quaternion layout.
    ~VariantManagerTest() override { quortest::TestEnvironment::ClearSettings(); }

    static QList<QtProperty*> Subs(QtProperty* p) { return p->subProperties(); }
    static QStringList Names(QtProperty* p)
    {
        QStringList names;
        for (QtProperty* sub : p->subProperties())
            names << sub->propertyName();
        return names;
    }
    // QList::value() gives a null pointer for an index without a row, so asking for a missing row
    // does not read past the list.
    QVariant SubValue(QtProperty* p, int i) const { return manager.value(p->subProperties().value(i)); }

    // The editor of sub-property i, shown, for typing into.
    QWidget* EditorOf(QtProperty* p, int i)
    {
        // The editor has no parent widget; the vector owns it until the fixture ends, even if its
        // row is deleted earlier. A null result is stored as well, so editors.back() is the
        // outcome of the latest request.
        editors.emplace_back(factory.CreateEditor(p->subProperties().value(i), nullptr));
        QWidget* editor = editors.back().get();
        if (editor != nullptr)
            editor->show();
        return editor;
    }

    boost::shared_ptr<const PropertyHandlerIF> math;
    VariantPropertyManager manager;
    VariantEditorFactory factory{&manager};
    std::vector<std::unique_ptr<QWidget>> editors;
};

TEST_F(VariantManagerTest, VectorRowsAreEnabledDoublesWithTheUsersDecimals)
{
    // Written before the property is added, so that the rows pick up 5 as their decimals attribute
    // when they are built.
    QSettings().setValue(KEY_SYSTEM_DECIMALPLACES, 5);
    QtVariantProperty* p = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("Up"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Names(p), (QStringList{"X", "Y", "Z"}));
    for (QtProperty* sub : Subs(p)) {
        EXPECT_TRUE(sub->isEnabled());
        EXPECT_EQ(manager.propertyType(sub), int(QMetaType::Double));
        EXPECT_EQ(manager.attributeValue(sub, QStringLiteral("decimals")), QVariant(5));
    }
    // No value of its own until one is set: an edit rebuilds nothing.
    EXPECT_FALSE(p->value().isValid());
    // The row itself accepts 4.0, but the vector has no value into which the component could be
    // put, so it stays invalid and is not filled up with zeros.
    manager.variantProperty(Subs(p).at(0))->setValue(4.0);
    EXPECT_FALSE(p->value().isValid());
}

TEST_F(VariantManagerTest, TypingIntoARowRebuildsTheValue)
{
    QtVariantProperty* p = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("Up"));
    p->setValue(QVariant::fromValue(QVector3D(1, 2, 3)));
    EXPECT_EQ(SubValue(p, 0), QVariant(1.0));
    EXPECT_EQ(SubValue(p, 2), QVariant(3.0));
    // The text comes from the whole vector and shows three decimals here, as this test stores no
    // setting for them.
    EXPECT_EQ(p->valueText(), QStringLiteral("[1.000, 2.000, 3.000]"));

    // Created after the first setValue, so the signals counted below come from the edit alone.
    QSignalSpy changed(&manager, &QtVariantPropertyManager::valueChanged);
    QWidget* y = EditorOf(p, 1);
    ASSERT_NE(qobject_cast<TypedNumberBox*>(y), nullptr);
    quortest::TypeInto(y, QStringLiteral("5"));
    // Only Y is replaced; X and Z come from the stored vector. They do not change, so they add
    // nothing to the two signals counted next.
    EXPECT_EQ(p->value(), QVariant::fromValue(QVector3D(1, 5, 3)));
    // The vector's signal is sent while the row's is being delivered, so a listener
    // connected after the manager hears the vector first.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<QtProperty*>(), p);
    EXPECT_EQ(changed.at(0).at(1).value<QVariant>(), QVariant::fromValue(QVector3D(1, 5, 3)));
    EXPECT_EQ(changed.at(1).at(0).value<QtProperty*>(), Subs(p).at(1));
}

TEST_F(VariantManagerTest, AValueOfAnotherTypeIsConvertedOrIgnored)
{
    QtVariantProperty* p = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("Up"));
    // Text is turned into a vector before it is stored. The component 0.5 is exact in a float,
    // which allows the comparison for equality.
    p->setValue(QStringLiteral("(0.5,1,2)"));
    EXPECT_EQ(p->value(), QVariant::fromValue(QVector3D(0.5f, 1, 2)));
    // Neither a colour nor an invalid variant can become a vector. Both calls leave the earlier
    // value in place and do not clear it.
    p->setValue(QVariant::fromValue(QColor(Qt::red)));
    p->setValue(QVariant());
    EXPECT_EQ(p->value(), QVariant::fromValue(QVector3D(0.5f, 1, 2)));
}

TEST_F(VariantManagerTest, AnEditTheHandlerRefusesLeavesValueAndRows)
{
    const int type = qMetaTypeId<DoubleVariantValidator>();
    QtVariantProperty* p = manager.AddProperty(type, QStringLiteral("Range"));
    ASSERT_EQ(Names(p), (QStringList{"Minimum", "Maximum"}));
    // Builds a range with both bounds set at once, so the order check sees the finished pair.
    const auto interval = [](double low, double high) {
        return QVariant::fromValue(DoubleVariantValidator(DoubleVariantValidator::Min(low),
                                                          DoubleVariantValidator::Max(high)));
    };
    p->setValue(interval(0, 10));

    quortest::ScopedLogCapture capture;
    QSignalSpy changed(&manager, &QtVariantPropertyManager::valueChanged);
    // A minimum of 20 against the stored maximum of 10 would turn the range round, so the handler
    // refuses the new value.
    quortest::TypeInto(EditorOf(p, 0), QStringLiteral("20"));
    const DoubleVariantValidator kept = p->value().value<DoubleVariantValidator>();
    EXPECT_EQ(kept.GetMinimum(), 0.0);
    EXPECT_EQ(kept.GetMaximum(), 10.0);
    EXPECT_EQ(SubValue(p, 0), QVariant(0.0));
    // The refused number must leave the open editor too: the row is set back to 0, and the box
    // follows it.
    EXPECT_EQ(qobject_cast<TypedNumberBox*>(editors.back().get())->value(), 0.0);
    EXPECT_EQ(capture.Warnings(), QStringList{"Failed to set double variant validator value: Order is invalid."});
    // The row may signal on its way to 20 and back, so the loop checks only that the range itself
    // reports no change.
    for (const QList<QVariant>& signal : changed)
        EXPECT_NE(signal.at(0).value<QtProperty*>(), p);

    // A new value past the old maximum is taken whole, not bound by bound.
    capture.Clear();
    p->setValue(interval(20, 30));
    EXPECT_EQ(p->value().value<DoubleVariantValidator>().GetMinimum(), 20.0);
    EXPECT_EQ(SubValue(p, 0), QVariant(20.0));
    EXPECT_EQ(SubValue(p, 1), QVariant(30.0));
    EXPECT_TRUE(capture.Warnings().isEmpty());
}

TEST_F(VariantManagerTest, AnEditClimbsThroughNestedHandledTypes)
{
    // Has to be known before AddProperty, which decides on the rows. From here on one handler
    // serves the outer type and another the rows below Position.
    manager.AddPropertyHandler(boost::make_shared<PositionAndWeight>());
    QtVariantProperty* p = manager.AddProperty(QMetaType::QVector4D, QStringLiteral("Point"));
    ASSERT_EQ(Names(p), (QStringList{"Position", "W"}));
    QtProperty* position = Subs(p).at(0);
    EXPECT_EQ(Names(position), (QStringList{"X", "Y", "Z"}));
    p->setValue(QVariant::fromValue(QVector4D(1, 2, 3, 4)));
    EXPECT_EQ(manager.value(position), QVariant::fromValue(QVector3D(1, 2, 3)));

    QSignalSpy changed(&manager, &QtVariantPropertyManager::valueChanged);
    // The edit passes two levels: Z becomes 7, the position becomes (1, 2, 7), and the outer value
    // becomes (1, 2, 7, 4) with its old W.
    quortest::TypeInto(EditorOf(position, 2), QStringLiteral("7"));
    EXPECT_EQ(p->value(), QVariant::fromValue(QVector4D(1, 2, 7, 4)));
    QList<QtProperty*> order;
    for (const QList<QVariant>& signal : changed)
        order << signal.at(0).value<QtProperty*>();
    // The outermost property comes first. Each level updates its parent while its own signal is
    // still being delivered, so the spy, connected later, hears the edited row last.
    EXPECT_EQ(order, (QList<QtProperty*>{p, position, Subs(position).at(2)}));
}

TEST_F(VariantManagerTest, ALaterHandlerServesItsTypesFirst)
{
    const auto length = boost::make_shared<LengthOnly>();
    manager.AddPropertyHandler(length);
    // Adding the same handler a second time must not call for a second removal: the single
    // RemovePropertyHandler below is enough to bring back the X, Y and Z rows.
    manager.AddPropertyHandler(length);
    QtVariantProperty* p = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("v"));
    EXPECT_EQ(Names(p), QStringList{"Length"});
    manager.RemovePropertyHandler(length);
    QtVariantProperty* q = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("w"));
    EXPECT_EQ(Names(q), (QStringList{"X", "Y", "Z"}));
    // Built with the removed handler, p keeps its row.
    EXPECT_EQ(Names(p), QStringList{"Length"});
}

TEST_F(VariantManagerTest, EnumerationsTakeTheHandlersAttributes)
{
    manager.AddPropertyHandler(boost::make_shared<SizeChoice>(true));
    QtVariantProperty* e = manager.AddProperty(QMetaType::QSize, QStringLiteral("Size"));
    ASSERT_NE(e, nullptr);
    // The property was asked for as QSize, yet its type is the enum type, because the handler
    // calls QSize an enumeration.
    EXPECT_EQ(e->propertyType(), QtVariantPropertyManager::enumTypeId());
    EXPECT_EQ(e->attributeValue(QStringLiteral("enumNames")), QVariant(QStringList{"Small", "Large"}));

    // Added later, so it is asked before the matching handler, which is still present.
    manager.AddPropertyHandler(boost::make_shared<SizeChoice>(false));
    const int before = manager.properties().size();
    quortest::ScopedLogCapture capture;
    QtVariantProperty* plain = manager.AddProperty(QMetaType::QSize, QStringLiteral("Odd"));
    ASSERT_NE(plain, nullptr);
    // With unusable attributes the request falls back to an ordinary property of the type asked
    // for and does not fail.
    EXPECT_EQ(plain->propertyType(), int(QMetaType::QSize));
    EXPECT_EQ(capture.Warnings(),
              QStringList{"AddProperty() - Size(1) of att Names property is different than size of attValues(2) for "
                          "property:Odd"});
    // Just one property more: the attempt at an enumeration leaves none behind in the manager.
    EXPECT_EQ(manager.properties().size(), before + 1);
}

TEST_F(VariantManagerTest, UnsupportedTypesAndUnservedManagersGiveNothing)
{
    EXPECT_EQ(manager.AddProperty(QMetaType::QPolygonF, QStringLiteral("none")), nullptr);
    QtVariantProperty* p = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("v"));
    EXPECT_NE(qobject_cast<TypedNumberBox*>(EditorOf(p, 0)), nullptr);
    EXPECT_EQ(factory.CreateEditor(p, nullptr), nullptr); // the vector itself has no editor

    VariantPropertyManager other;
    other.AddPropertyHandler(math);
    // Passing the manager to the constructor does not connect the two. Without addPropertyManager,
    // which the fixture calls for its own factory, CreateEditor returns null even for a plain
    // double.
    VariantEditorFactory unserved(&other);
    EXPECT_EQ(unserved.CreateEditor(other.AddProperty(QMetaType::Double, QStringLiteral("d")), nullptr), nullptr);
}

TEST_F(VariantManagerTest, AQuaternionFollowsAFormatSwitch)
{
    QSettings settings;
    // QSettings objects of one process share their data, so code that opens its own sees the new
    // format at once.
    settings.setValue(KEY_ANGLEREPRESENTATION_FORMAT, 4); // Euler ZYX
    QtVariantProperty* p = manager.AddProperty(QMetaType::QQuaternion, QStringLiteral("Orientation"));
    EXPECT_EQ(Names(p), (QStringList{"Z", "Y", "X"}));
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
    p->setValue(QVariant::fromValue(q));
    // A turn of 30 degrees about z lands entirely in the first row, Z. The tolerance covers the
    // way through the quaternion's float components.
    EXPECT_NEAR(SubValue(p, 0).toDouble(), 30.0, 1e-4);

    settings.setValue(KEY_ANGLEREPRESENTATION_FORMAT, 0);
    // The text follows the setting at once, while the rows wait for the next value. For 30 degrees
    // the scalar is cos 15 = 0.966 and the z component sin 15 = 0.259.
    EXPECT_EQ(p->valueText(), QStringLiteral("[0.966, 0.000, 0.000, 0.259]"));
    // A row of the old layout holds an angle, not a component: its edit is refused.
    manager.variantProperty(Subs(p).at(0))->setValue(90.0);
    EXPECT_EQ(p->value(), QVariant::fromValue(q));

    // A new value lays the rows out again.
    p->setValue(QVariant::fromValue(q));
    EXPECT_EQ(Names(p), (QStringList{"Scalar", "X", "Y", "Z"}));
    EXPECT_NEAR(SubValue(p, 3).toDouble(), q.z(), 1e-7);
    quortest::TypeInto(EditorOf(p, 0), QStringLiteral("0.5"));
    // The typed component is stored as it is: had the quaternion been normalised afterwards, the
    // scalar would no longer be exactly 0.5.
    EXPECT_EQ(p->value().value<QQuaternion>().scalar(), 0.5f);

    settings.setValue(KEY_ANGLEREPRESENTATION_FORMAT, 1);
    p->setValue(QVariant::fromValue(q));
    EXPECT_EQ(Names(p), (QStringList{"X", "Y", "Z"}));
    EXPECT_NEAR(SubValue(p, 2).toDouble(), 30.0, 1e-4);
    // The property and its three current rows make four, so the rows of the two earlier layouts
    // are gone from the manager.
    EXPECT_EQ(manager.properties().size(), 4);
}

TEST_F(VariantManagerTest, APropertyTakesItsRowsAndValueWithIt)
{
    QtVariantProperty* p = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("v"));
    p->setValue(QVariant::fromValue(QVector3D(1, 2, 3)));
    // Made for the Y row before that row is deleted. The fixture owns the editor, so it can still
    // be typed into afterwards.
    QWidget* editor = EditorOf(p, 1);

    // A row deleted on its own is not addressed; the next value lays the rows out again.
    delete Subs(p).at(1);
    EXPECT_EQ(Names(p), (QStringList{"X", "Z"}));
    p->setValue(QVariant::fromValue(QVector3D(4, 5, 6)));
    EXPECT_EQ(Names(p), (QStringList{"X", "Y", "Z"}));
    EXPECT_EQ(SubValue(p, 1), QVariant(5.0));
    quortest::TypeInto(editor, QStringLiteral("9")); // the old row's editor writes nowhere
    EXPECT_EQ(p->value(), QVariant::fromValue(QVector3D(4, 5, 6)));

    delete p;
    EXPECT_TRUE(manager.properties().isEmpty());
    QtVariantProperty* again = manager.AddProperty(QMetaType::QVector3D, QStringLiteral("v"));
    // The new property may be given the address of the deleted one, so a value still stored under
    // the old pointer would turn up here.
    EXPECT_FALSE(again->value().isValid());
}

} // namespace
