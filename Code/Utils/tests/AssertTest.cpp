/*
 * Exercises the small process-wide helpers: the logging assertion, the safe-mode flag, the
 * exception template, the singletons and the shared-from-this base. Log output is checked through
 * a scoped capture that must exist before the call under test. The functions prefixed with `Peer`
 * come from another library, which lets the tests compare exception types and singleton addresses
 * across a library boundary.
 */
#include "LogCapture.h"
#include "peer/UtilsTestPeer.h"

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/LogRouter.h>
#include <Utils/SharedFromThis.h>
#include <Utils/UserMessageDispatcher.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

using namespace dorvan::kel::utils;

namespace {

struct AssertCase
{
    const char* name;
    bool condition;
    const char* where;
    const char* message;
    const char* expectedWarning; // nullptr: nothing is logged
};

class DorvanAssertTest : public ::testing::TestWithParam<AssertCase>
{
};

TEST_P(DorvanAssertTest, LogsOneWarningOnlyWhenFalse)
{
    const AssertCase& c = GetParam();
    quortest::ScopedLogCapture capture;
    // The condition comes back as the return value, so callers can branch on it. The two trailing
    // arguments must leave no trace in the logged text.
    EXPECT_EQ(DorvanAssert(c.condition, c.where, c.message, "ignored", 7), c.condition);
    // Comparing the whole list checks type, text and number of messages at once; a second warning
    // would fail as well.
    if (c.expectedWarning)
        EXPECT_EQ(capture.Handler().Messages(),
                  (QList<QPair<QtMsgType, QString>>{{QtWarningMsg, QString::fromUtf8(c.expectedWarning)}}));
    else
        EXPECT_TRUE(capture.Handler().Messages().isEmpty());
}

// The percent row would come out garbled if the texts passed through a printf-style format or a
// chained `QString::arg`, where the `%1` in the first text would be replaced by the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, DorvanAssertTest,
    ::testing::Values(
        AssertCase{"TrueLogsNothing", true, "Register()", "never shown", nullptr},
        AssertCase{"FalseLogsWhereAndMessage", false, "Register()", "Cannot have more than one instance of LogRouter",
                   "Register() - Cannot have more than one instance of LogRouter"},
        AssertCase{"EmptyTextsStillLog", false, "", "", " - "},
        AssertCase{"PercentIsNotAFormat", false, "Load(%1)", "100% %s %n done", "Load(%1) - 100% %s %n done"},
        AssertCase{"Utf8Survives", false, "Öffnen()", "Größe µ", "Öffnen() - Größe µ"}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag outlives this test, so the last call puts back the false that the first line expects.
TEST(ProcessModes, SafeModeKeepsTheLastStoredValue)
{
    EXPECT_FALSE(IsDorvanSafeMode());
    DorvanSafeMode(true);
    EXPECT_TRUE(IsDorvanSafeMode());
    DorvanSafeMode(false);
    EXPECT_FALSE(IsDorvanSafeMode());
}

TEST(DorvanExceptionTest, CarriesTheMessageAndIsCaughtAsItsStandardBase)
{
    const std::string text = "Only one application object can be created";
    try {
        throw DorvanException<std::logic_error>(text);
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
    try {
        throw DorvanException<std::logic_error>(text);
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

TEST(DorvanExceptionTest, ThrownInAnotherLibraryIsCaughtByItsExactType)
{
    // An exact match needs both libraries to agree on the type's identity. The catch-all separates
    // a type that was not recognised from nothing being thrown.
    try {
        PeerThrowInvalidArgument("from the peer");
        FAIL() << "nothing thrown";
    } catch (const DorvanException<std::invalid_argument>& e) {
        EXPECT_STREQ(e.what(), "from the peer");
    } catch (...) {
        FAIL() << "caught, but not as DorvanException<std::invalid_argument>";
    }
}

TEST(SingletonTest, EveryLibrarySeesTheSameInstances)
{
    // Addresses are compared as `void*`. A template instantiated separately in each library could
    // end up with two static instances, which would show up here as different pointers.
    EXPECT_EQ(PeerLogRouterInstance(), static_cast<void*>(Singleton<LogRouter>::GetInstance()));
    EXPECT_EQ(Singleton<LogRouter>::GetInstance(), Singleton<LogRouter>::GetInstance());
    EXPECT_EQ(PeerUserMessageDispatcherInstance(),
              static_cast<void*>(Singleton<UserMessageDispatcher>::GetInstance()));
}

struct Node : public SharedFromThis<Node>
{
    int value = 3;
};

TEST(SharedFromThisTest, ThisSharesOwnershipAndThrowsWithoutAnOwner)
{
    // An object on the stack is held by no `shared_ptr`, so there is no ownership to share.
    Node unowned;
    EXPECT_THROW(unowned.This(), boost::bad_weak_ptr);

    boost::shared_ptr<Node> owner = boost::make_shared<Node>();
    boost::shared_ptr<Node> second = owner->This();
    owner.reset();
    EXPECT_EQ(second->value, 3); // still alive through the pointer This() gave

    // If the copy took over the weak reference, `This()` would return a pointer to `*second`
    // instead of throwing.
    Node copy(*second); // a copy starts without an owner
    EXPECT_THROW(copy.This(), boost::bad_weak_ptr);
}

} // namespace
