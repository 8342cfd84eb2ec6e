#pragma once

// Shared by the modelling service's tests: a fixture that starts the module for each test,
// a log of signals in arrival order, and readable failure messages for Qt's types.
#include <Corvane/Corvane.h>
#include <Corvane/Element.h>
#include <Corvane/Scene.h>

#include <System/System.h>

#include <QFile>
#include <QQuaternion>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <QVector3D>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{\"" << list.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

inline void PrintTo(const QVector3D& v, std::ostream* os)
{
    *os << '(' << v.x() << ", " << v.y() << ", " << v.z() << ')';
}

inline void PrintTo(const QQuaternion& q, std::ostream* os)
{
    *os << '(' << q.scalar() << "; " << q.x() << ", " << q.y() << ", " << q.z() << ')';
}

namespace corvanetest {

namespace corvane = dorvan::kel::corvane;

// The module started through its kernel interface before each test and stopped after it, so
// that every test finds the seven built-in types and no scene, whatever the one before did.
class StartedCorvane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Module = dorvan::kel::system::System::GetInstance()->GetModuleByName(QStringLiteral("Corvane"));
        ASSERT_FALSE(m_Module.isNull());
        ASSERT_TRUE(m_Module->Start());
    }

    void TearDown() override
    {
        if (m_Module) {
            EXPECT_TRUE(m_Module->Stop());
        }
        // Types a test registered itself go too.
        for (const QString& name : Module().GetValidElementTypes())
            Module().UnregisterElementType(name);
    }

    corvane::Corvane& Module() { return *corvane::Corvane::s_Instance; }

    // A type of the test's own, registered; its parent must be registered.
    corvane::ElementType& Register(const corvane::ElementType& type)
    {
        Module().RegisterElementType(type);
        return Module().GetElementTypeByName(type.GetName());
    }

    // A scene owned by a shared pointer, as elements need.
    static corvane::SceneSPtr NewScene() { return boost::make_shared<corvane::Scene>(); }

private:
    QPointer<dorvan::kel::system::ModuleIF> m_Module;
};

// Lines that connected signals write, in the order they arrive.
class SignalLog
{
public:
    void Add(const QString& line) { m_Lines.append(line); }
    QStringList Lines() const { return m_Lines; }
    void Clear() { m_Lines.clear(); }

private:
    QStringList m_Lines;
};

// The message of the exception of that type that `call` throws, or "no exception".
template <class Exception>
std::string Thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "no exception";
}

#ifdef CORVANE_FIXTURES
// The rows of one table of tools/corvane_rotation_reference.py, as numbers.
inline std::vector<QList<double>> ReferenceRows(const char* table)
{
    std::vector<QList<double>> rows;
    QFile file(QStringLiteral(CORVANE_FIXTURES "/RotationReference.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QStringList fields = stream.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.value(0) != QLatin1String(table))
            continue;
        QList<double> row;
        for (int i = 1; i < fields.size(); ++i)
            row.append(fields[i].toDouble());
        rows.push_back(row);
    }
    return rows;
}
#endif

// The name of an element, for signal logs.
inline QString NameOf(const corvane::ElementSPtr& element)
{
    return element ? element->Get(QStringLiteral("Name")).toString() : QStringLiteral("null");
}

inline QString NamesOf(const corvane::ElementSList& elements)
{
    QStringList names;
    for (const corvane::ElementSPtr& element : elements)
        names.append(NameOf(element));
    return names.join(QLatin1Char(','));
}

// An element of the scene with its "Name" set.
inline corvane::ElementSPtr Named(const corvane::SceneSPtr& scene, const char* type, const char* name)
{
    const corvane::ElementSPtr element = scene->CreateElement(QLatin1String(type), QUuid());
    if (element)
        element->Set(QStringLiteral("Name"), QString::fromLatin1(name));
    return element;
}

} // namespace corvanetest
