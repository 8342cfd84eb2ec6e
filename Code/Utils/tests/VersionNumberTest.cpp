/*
 * Checks three-part version numbers: reading from text, building, changing, comparing and carrying
 * them in a QVariant. Results are mostly inspected through ToString. Text that cannot be read
 * leaves the existing value in place, both in FromString and in assignment from a string.
 */
#include <Utils/VersionNumber.h>

#include <QVariant>

#include <gtest/gtest.h>

using dorvan::kel::utils::VersionNumber;

namespace {

struct ParseCase
{
    const char* name;
    const char* text;
    bool ok;
    const char* expected; // the value after reading, starting from 9.9.9
};

class VersionParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(VersionParseTest, ReadsOrLeavesTheValueUnchanged)
{
    const ParseCase& c = GetParam();
    // Starting from 9.9.9 instead of zeros makes a partial write or a reset after a refusal
    // visible.
    VersionNumber version(9, 9, 9);
    EXPECT_EQ(version.FromString(c.text), c.ok);
    EXPECT_EQ(version.ToString(), QString(c.expected));
}

// Missing parts are filled with 0, so "5" reads as 5.0.0, but a fourth part or an empty one
// refuses the whole text.
INSTANTIATE_TEST_SUITE_P(Texts, VersionParseTest,
                         ::testing::Values(ParseCase{"Full", "6.0.26307", true, "6.0.26307"},
                                           ParseCase{"MajorOnly", "5", true, "5.0.0"},
                                           ParseCase{"MajorMinor", "1.2", true, "1.2.0"},
                                           ParseCase{"NegativeCountsAsZero", "-1.5.2", true, "0.5.2"},
                                           ParseCase{"FourParts", "1.2.3.4", false, "9.9.9"},
                                           ParseCase{"Empty", "", false, "9.9.9"},
                                           ParseCase{"EmptyPart", "1..2", false, "9.9.9"},
                                           ParseCase{"NotANumber", "a.1", false, "9.9.9"},
                                           ParseCase{"TrailingDot", "1.2.", false, "9.9.9"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VersionNumberTest, ConstructorsAndSetters)
{
    EXPECT_EQ(VersionNumber().ToString(), "0.0.0");
    // The constructor keeps a negative part, whereas SetVersion below turns -2 into 0.
    EXPECT_EQ(VersionNumber(1, -2, 3).ToString(), "1.-2.3");
    VersionNumber set;
    set.SetVersion(1, -2, 3);
    EXPECT_EQ(set.ToString(), "1.0.3");
    EXPECT_EQ(VersionNumber(QString("x")).ToString(), "0.0.0");

    VersionNumber assigned(4, 5, 6);
    assigned = QString("bad");
    EXPECT_EQ(assigned.ToString(), "4.5.6");
    assigned = QString("7.8");
    EXPECT_EQ(assigned.ToString(), "7.8.0");

    VersionNumber copy(assigned);
    copy.SetRevision(1);
    EXPECT_EQ(assigned.ToString(), "7.8.0") << "a copy owns its own values";
}

TEST(VersionNumberTest, OrdersPartByPart)
{
    // Parts compare as numbers: 10 is above 9, although "1.10.0" sorts before "1.9.5" as text.
    EXPECT_GT(VersionNumber("1.10.0"), VersionNumber("1.9.5"));
    EXPECT_GT(VersionNumber("2.0.0"), VersionNumber("1.99.99"));
    const VersionNumber a("1.2.3"), b("1.2.3");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
}

TEST(VersionNumberTest, TravelsInAVariantUnderBothNames)
{
    // The lookup goes by name before this test puts the type in a QVariant, so registration must
    // already have happened; Qt returns 0 for an unknown name.
    const int id = QMetaType::type("dorvan::kel::utils::VersionNumber");
    ASSERT_NE(id, 0);
    EXPECT_EQ(QMetaType::type("kel::utils::VersionNumber"), id);
    const QVariant v = QVariant::fromValue(VersionNumber(6, 0, 26307));
    EXPECT_EQ(v.userType(), id);
    EXPECT_EQ(v.value<VersionNumber>().ToString(), "6.0.26307");
}

} // namespace
