/*
 * Exercises a process-wide registry that ties variant type ids to names and holds converters
 * between pairs of types. A conversion copies when source and target are the same type, and
 * otherwise uses a registered converter or, failing that, Qt's own conversion, provided both types
 * are registered. Registrations outlive the test that makes them, so the tests use names and types
 * of their own or register the same pairs again. Warnings are compared as text through a log
 * capture, which is cleared between steps.
 */
#include <Utils/VariantRegistry.h>

#include "LogCapture.h"

#include <QDate>
#include <QLineF>
#include <QUrl>
#include <QPoint>
#include <QTime>

#include <boost/function.hpp>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace utils = dorvan::kel::utils;
using utils::ConvertVariant;
using utils::GetVariantType;
using utils::GetVariantTypeName;
using utils::IsVariantConverterRegistered;
using utils::RegisterVariantConverter;
using utils::RegisterVariantType;
using utils::UnregisterVariantConverter;
using utils::UnregisterVariantType;
using utils::VariantTypeName;

namespace {

// An id accepts one name at a time, so tests that need int, uint or QString must all use these
// names; a different one would be refused once the type is registered.
const QString INT_NAME = VariantTypeName<int>();
const QString UINT_NAME = VariantTypeName<uint>();
const QString STRING_NAME = VariantTypeName<QString>();

// Its result differs from Qt's: 3 becomes "int:3" and not "3", which shows which of the two
// conversions ran.
bool Prefixed(const QVariant& source, QVariant& target)
{
    target = QStringLiteral("int:%1").arg(source.toInt());
    return true;
}

// Fails without touching the target. It also fills the place of a converter in tests that need
// just the registration.
bool Refuses(const QVariant&, QVariant&) { return false; }

TEST(VariantRegistryTest, TypeNamesFollowTheRunTimeTypeName)
{
    EXPECT_EQ(VariantTypeName<double>(), QString::fromStdString(typeid(double).name()));
    // The two integer types are registered under their names side by side, so the names have to
    // differ.
    EXPECT_NE(VariantTypeName<int>(), VariantTypeName<uint>());
}

TEST(VariantRegistryTest, RegisteringTypes)
{
    quortest::ScopedLogCapture capture;
    EXPECT_TRUE(RegisterVariantType(QMetaType::QDate, QStringLiteral("test.Date")));
    // Repeating a registration is harmless, so callers need not check whether a type is already
    // known.
    EXPECT_TRUE(RegisterVariantType(QMetaType::QDate, QStringLiteral("test.Date"))) << "the same pair again";
    EXPECT_EQ(GetVariantType(QStringLiteral("test.Date")), int(QMetaType::QDate));
    EXPECT_EQ(GetVariantTypeName(QMetaType::QDate), "test.Date");
    EXPECT_TRUE(capture.Warnings().isEmpty());

    // A second name for a registered id is refused, and the first one stays in force.
    EXPECT_FALSE(RegisterVariantType(QMetaType::QDate, QStringLiteral("test.Other")));
    EXPECT_EQ(capture.Warnings(), QStringList{"RegisterVariantType() - Variant type and type name do not match."});
    EXPECT_EQ(GetVariantTypeName(QMetaType::QDate), "test.Date");
    capture.Clear();

    // An unknown id gives an empty name and an unknown name gives id 0. Both log a warning, so
    // neither lookup is a silent way of asking whether something is registered.
    EXPECT_EQ(GetVariantTypeName(4711), "");
    EXPECT_EQ(GetVariantType(QStringLiteral("test.Nothing")), 0);
    EXPECT_EQ(capture.Warnings(), (QStringList{"GetVariantTypeName() - Invalid variant type specified 4711",
                                               "GetVariantType() - Invalid variant type specified"}));
    capture.Clear();

    EXPECT_TRUE(UnregisterVariantType(QMetaType::QDate));
    // The name goes together with the id. This lookup logs a warning of its own, which is why only
    // the last warning is compared below.
    EXPECT_EQ(GetVariantType(QStringLiteral("test.Date")), 0);
    EXPECT_FALSE(UnregisterVariantType(QMetaType::QDate));
    EXPECT_EQ(capture.Warnings().last(),
              "UnregisterVariantType() - Cannot unregister a variant type which was never registered.");
}

TEST(VariantRegistryTest, ANameRegisteredForTwoIds)
{
    quortest::ScopedLogCapture capture;
    ASSERT_TRUE(RegisterVariantType(QMetaType::QTime, QStringLiteral("test.Shared")));
    // A name may serve two ids, although an id may not have two names. The lookup by name then
    // finds the later id.
    ASSERT_TRUE(RegisterVariantType(QMetaType::QDateTime, QStringLiteral("test.Shared")));
    EXPECT_EQ(GetVariantType(QStringLiteral("test.Shared")), int(QMetaType::QDateTime)) << "the name is rebound";
    EXPECT_EQ(GetVariantTypeName(QMetaType::QTime), "test.Shared") << "the older id keeps its name";
    // Refused although QTime still carries this name: the name now leads to QDateTime, so the pair
    // no longer matches in both directions.
    EXPECT_FALSE(RegisterVariantType(QMetaType::QTime, QStringLiteral("test.Shared")));

    // Converting by the name resolves to the lower id (QTime, 15): a QTime is copied.
    const QVariant time(QTime(1, 2, 3));
    QVariant target;
    EXPECT_TRUE(ConvertVariant(time, QStringLiteral("test.Shared"), target));
    EXPECT_EQ(target, time);
    // Both ids are released, so that the shared name and its double meaning do not reach later
    // tests.
    UnregisterVariantType(QMetaType::QTime);
    UnregisterVariantType(QMetaType::QDateTime);
}

TEST(VariantRegistryTest, ARegisteredConverterWinsOverQt)
{
    quortest::ScopedLogCapture capture;
    // Registers both types along with the converter, so no call to RegisterVariantType is needed
    // first.
    ASSERT_TRUE(RegisterVariantConverter(QMetaType::Int, INT_NAME, QMetaType::QString, STRING_NAME, &Prefixed));
    EXPECT_EQ(capture.Texts(QtDebugMsg),
              QStringList{QStringLiteral("Variant converter REGISTERED: %1 -> %2").arg(INT_NAME, STRING_NAME)});
    EXPECT_TRUE(IsVariantConverterRegistered(QMetaType::Int, QMetaType::QString));

    QVariant target;
    EXPECT_TRUE(ConvertVariant(QVariant(3), STRING_NAME, target));
    EXPECT_EQ(target, QVariant(QStringLiteral("int:3")));
    // The target can be given by name or by id; both ways lead to the same converter.
    EXPECT_TRUE(ConvertVariant(QVariant(4), int(QMetaType::QString), target));
    EXPECT_EQ(target, QVariant(QStringLiteral("int:4")));

    // A second registration of the pair is refused and keeps the first converter.
    EXPECT_FALSE(RegisterVariantConverter(QMetaType::Int, INT_NAME, QMetaType::QString, STRING_NAME, &Refuses));
    EXPECT_EQ(capture.Warnings(),
              QStringList{"RegisterVariantConverter() - Conversion function cannot be registered twice."});
    // Had the second registration replaced the first, Refuses would make this conversion fail.
    EXPECT_TRUE(ConvertVariant(QVariant(5), STRING_NAME, target));
    EXPECT_EQ(target, QVariant(QStringLiteral("int:5")));

    // Drops the debug line of the registration as well, so that the next comparison sees the
    // removal alone.
    capture.Clear();
    EXPECT_TRUE(UnregisterVariantConverter(INT_NAME, STRING_NAME));
    EXPECT_EQ(capture.Texts(QtDebugMsg),
              QStringList{QStringLiteral("Variant converter UNREGISTERED: %1 -> %2").arg(INT_NAME, STRING_NAME)});
    EXPECT_EQ(GetVariantType(INT_NAME), int(QMetaType::Int)) << "types stay registered";
    // Works without a converter because both types are still registered and Qt can turn an int
    // into text.
    EXPECT_TRUE(ConvertVariant(QVariant(6), STRING_NAME, target));
    EXPECT_EQ(target, QVariant(QStringLiteral("6"))) << "back to Qt's conversion";

    EXPECT_FALSE(UnregisterVariantConverter(INT_NAME, STRING_NAME));
    EXPECT_EQ(capture.Warnings().last(), "UnregisterVariantConverter() - Conversion function was never registered: it "
                                         "cannot be unregistered.");
}

TEST(VariantRegistryTest, RefusedConverterRegistrations)
{
    quortest::ScopedLogCapture capture;
    ASSERT_TRUE(RegisterVariantType(QMetaType::QSizeF, QStringLiteral("test.SizeF")));
    // The target id carries another name already: the source stays registered.
    EXPECT_FALSE(RegisterVariantConverter(QMetaType::QPointF, QStringLiteral("test.PointF"), QMetaType::QSizeF,
                                          QStringLiteral("test.NotSizeF"), &Refuses));
    // Two warnings for one failure: the inner type registration reports first, then the converter
    // registration that called it.
    EXPECT_EQ(capture.Warnings(), (QStringList{"RegisterVariantType() - Variant type and type name do not match.",
                                               "RegisterVariantConverter() - Failed to register target variant type."}));
    EXPECT_EQ(GetVariantType(QStringLiteral("test.PointF")), int(QMetaType::QPointF));
    capture.Clear();
    // Now the source name is the wrong one. The target pair is valid, having been left behind by
    // the call above.
    EXPECT_FALSE(RegisterVariantConverter(QMetaType::QSizeF, QStringLiteral("test.Wrong"), QMetaType::QPointF,
                                          QStringLiteral("test.PointF"), &Refuses));
    EXPECT_EQ(capture.Warnings().last(), "RegisterVariantConverter() - Failed to register source variant type.");
    // A refused registration leaves no converter. Qt has none for this pair either, or the answer
    // would still be true.
    EXPECT_FALSE(IsVariantConverterRegistered(QMetaType::QSizeF, QMetaType::QPointF));
}

TEST(VariantRegistryTest, ConversionsWithoutAConverter)
{
    quortest::ScopedLogCapture capture;
    // A marker value: after a failed conversion it shows whether the target was written.
    QVariant target = QStringLiteral("untouched");
    // Converting to the source's own id is a copy, registered or not.
    const QVariant date(QDate(2020, 2, 29));
    EXPECT_TRUE(ConvertVariant(date, int(QMetaType::QDate), target));
    EXPECT_EQ(target, date);

    target = QStringLiteral("untouched");
    // Except for a copy to the same id, the source type has to be registered, whatever the target
    // is.
    EXPECT_FALSE(ConvertVariant(QVariant(QUrl()), STRING_NAME, target));
    EXPECT_EQ(capture.Warnings(),
              QStringList{QStringLiteral("ConvertVariant() - Unregistered or invalid source variant type %1")
                              .arg(int(QMetaType::QUrl))});
    EXPECT_EQ(target, QVariant(QStringLiteral("untouched")));
    capture.Clear();

    // Both types are registered here, so the test does not depend on another one having run before
    // it. Repeating the pair for int is accepted.
    ASSERT_TRUE(RegisterVariantType(QMetaType::UInt, UINT_NAME));
    ASSERT_TRUE(RegisterVariantType(QMetaType::Int, INT_NAME));
    // An unknown target gives the same warning whether it is passed as a name or as an id.
    EXPECT_FALSE(ConvertVariant(QVariant(3u), QStringLiteral("test.NoSuchType"), target));
    EXPECT_FALSE(ConvertVariant(QVariant(3u), 4712, target));
    EXPECT_EQ(capture.Warnings(), (QStringList{"ConvertVariant() - Unregistered or invalid target variant type",
                                               "ConvertVariant() - Unregistered or invalid target variant type"}));
    capture.Clear();

    EXPECT_TRUE(ConvertVariant(QVariant(3u), INT_NAME, target)) << "Qt converts its own types";
    // The target takes the type asked for and does not merely hold an equal number under the old
    // one.
    EXPECT_EQ(target.userType(), int(QMetaType::Int));
    EXPECT_EQ(target.toInt(), 3);

    ASSERT_TRUE(RegisterVariantType(QMetaType::QLine, QStringLiteral("test.Line")));
    // Both types are known, but neither a converter nor Qt leads from a number to a line. The
    // message gives the names of the types and not their ids.
    EXPECT_FALSE(ConvertVariant(QVariant(3u), QStringLiteral("test.Line"), target));
    EXPECT_EQ(capture.Warnings(),
              QStringList{QStringLiteral("ConvertVariant() - No conversion function converting from %1 to test.Line")
                              .arg(UINT_NAME)});
    EXPECT_TRUE(capture.Warnings().size() == 1);
}

TEST(VariantRegistryTest, WhatIsRegisteredForAPair)
{
    // A type converts to itself by copying, so equal ids count as served without any registration.
    EXPECT_TRUE(IsVariantConverterRegistered(7, 7));
    // True means that a conversion is available, not that somebody registered a function for it.
    EXPECT_TRUE(IsVariantConverterRegistered(QMetaType::Int, QMetaType::Double)) << "through Qt";
    EXPECT_FALSE(IsVariantConverterRegistered(QMetaType::QPolygon, QMetaType::QRegion));

    // The converter is never run here; the test only asks whether the pair is found.
    ASSERT_TRUE(RegisterVariantConverter(QMetaType::QRect, QStringLiteral("test.Rect"), QMetaType::QLineF,
                                         QStringLiteral("test.LineF"), &Refuses));
    EXPECT_TRUE(IsVariantConverterRegistered(QMetaType::QRect, QMetaType::QLineF));
    // Unregistering a type leaves the converter, but the pair is no longer found by id.
    EXPECT_TRUE(UnregisterVariantType(QMetaType::QRect));
    EXPECT_FALSE(IsVariantConverterRegistered(QMetaType::QRect, QMetaType::QLineF));
    // Registering the id again under its old name is enough to find the converter once more.
    EXPECT_TRUE(RegisterVariantType(QMetaType::QRect, QStringLiteral("test.Rect")));
    EXPECT_TRUE(IsVariantConverterRegistered(QMetaType::QRect, QMetaType::QLineF)) << "the converter was kept";
}

TEST(VariantRegistryTest, ConverterResultsAndExceptionsPassThrough)
{
    ASSERT_TRUE(RegisterVariantConverter(QMetaType::QPoint, QStringLiteral("test.Point"), QMetaType::QBitArray,
                                         QStringLiteral("test.BitArray"), &Refuses));
    quortest::ScopedLogCapture capture;
    QVariant target;
    // False can mean that the converter was found and declined. Without a warning from the
    // registry, the caller has only the return value to go by.
    EXPECT_FALSE(ConvertVariant(QVariant(QPoint(1, 2)), QStringLiteral("test.BitArray"), target));
    EXPECT_TRUE(capture.Warnings().isEmpty()) << "a converter's refusal is not reported by the registry";

    // An empty function object is accepted at registration. The error appears only when a
    // conversion calls it, as a boost exception that passes through ConvertVariant.
    ASSERT_TRUE(RegisterVariantConverter(QMetaType::QPoint, QStringLiteral("test.Point"), QMetaType::QRectF,
                                         QStringLiteral("test.RectF"), utils::VariantConverter()));
    EXPECT_THROW(ConvertVariant(QVariant(QPoint(1, 2)), QStringLiteral("test.RectF"), target),
                 boost::bad_function_call);
}

TEST(VariantRegistryTest, AConverterMayUseTheRegistry)
{
    // The converter calls back into the registry for both reading and writing. If the registry
    // held a non-recursive lock while running a converter, this test would hang.
    ASSERT_TRUE(RegisterVariantConverter(QMetaType::QVariantMap, QStringLiteral("test.Map"), QMetaType::QVariantHash,
                                         QStringLiteral("test.Hash"), [](const QVariant& source, QVariant& target) {
                                             // Nested: a conversion and a registration from inside a converter.
                                             QVariant name;
                                             RegisterVariantType(QMetaType::QByteArrayList,
                                                                 QStringLiteral("test.ByteArrayList"));
                                             // Converting to the map's own id copies it, so name
                                             // holds the whole map.
                                             if (!ConvertVariant(source, int(QMetaType::QVariantMap), name))
                                                 return false;
                                             // The size of the copied map becomes the result: one
                                             // entry gives n = 1, which is checked below.
                                             target = QVariantHash{{QStringLiteral("n"), name.toMap().size()}};
                                             return true;
                                         }));
    QVariant target;
    EXPECT_TRUE(ConvertVariant(QVariantMap{{QStringLiteral("a"), 1}}, QStringLiteral("test.Hash"), target));
    EXPECT_EQ(target.toHash().value(QStringLiteral("n")).toInt(), 1);
    // A type registered from inside a converter stays registered after the conversion ends.
    EXPECT_EQ(GetVariantType(QStringLiteral("test.ByteArrayList")), int(QMetaType::QByteArrayList));
}

TEST(VariantRegistryTest, ThreadsRegisterAndConvertAtOnce)
{
    // Each thread owns a pair of names over the same Qt types and converts through it.
    quortest::ScopedLogCapture capture; // keeps the debug lines of every registration
    const int threads = 4, rounds = 300;
    // Counted by all workers at the same time, hence atomic.
    std::atomic<int> converted(0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The index is captured by value because the loop goes on changing it. The counter is
        // captured by reference and must outlive the threads, which the joins below ensure.
        workers.emplace_back([t, &converted] {
            const QString source = QStringLiteral("test.Thread%1.Source").arg(t);
            const QString target = QStringLiteral("test.Thread%1.Target").arg(t);
            // Steps of two keep the id pairs apart: thread 0 uses User + 100 and 101, thread 3
            // uses User + 106 and 107.
            const int sourceId = QMetaType::User + 100 + 2 * t; // ids only named, never held
            for (int i = 0; i < rounds; ++i) {
                // From the second round on, both types are already known under the same names,
                // since removing a converter leaves them registered. Only the converter is new
                // each time.
                RegisterVariantConverter(sourceId, source, sourceId + 1, target, &Refuses);
                // Between a thread's own registration and removal nobody else touches its pair, so
                // a miss would mean that the registry lost an entry under contention.
                if (IsVariantConverterRegistered(sourceId, sourceId + 1))
                    ++converted;
                UnregisterVariantConverter(source, target);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // Four threads with 300 rounds each make 1200 hits; a single miss fails the test.
    EXPECT_EQ(converted.load(), threads * rounds);
}

} // namespace
