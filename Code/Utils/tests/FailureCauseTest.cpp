// A failure's cause as the user reads it, whatever was thrown: memory and lengths in plain words,
// the framework's own texts as they were worded, anything else a sentence that names nothing
// technical; the log keeps what it was.
#include <Utils/DorvanException.h>
#include <Utils/FailureCause.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using dorvan::kel::utils::DorvanException;
using dorvan::kel::utils::FailureCause;
using dorvan::kel::utils::FailureDetail;

namespace {

struct CauseCase
{
    const char* name;
    std::function<void()> raise;
    const char* cause;
};

void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

class FailureCauseTest : public ::testing::TestWithParam<CauseCase>
{
};

TEST_P(FailureCauseTest, IsInTheUsersWords)
{
    const CauseCase& c = GetParam();
    std::exception_ptr thrown;
    try {
        c.raise();
    } catch (...) {
        thrown = std::current_exception();
    }
    ASSERT_TRUE(thrown);
    EXPECT_EQ(FailureCause(thrown).toStdString(), c.cause);
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        EXPECT_EQ(FailureCause(e).toStdString(), c.cause);
        // The log tells what it was.
        EXPECT_TRUE(FailureDetail(thrown).contains(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        EXPECT_EQ(FailureDetail(thrown).toStdString(), "an exception of unknown type");
    }
}

const char* const UNEXPECTED = "an unexpected error (the log tells what it was)";

INSTANTIATE_TEST_SUITE_P(
    Causes, FailureCauseTest,
    ::testing::Values(
        CauseCase{"MemoryShort", [] { throw std::bad_alloc(); }, "not enough memory"},
        CauseCase{"AVectorTooLong", [] { std::vector<double>().reserve(std::size_t(-1)); },
                  "the recording is too long for this calculation"},
        CauseCase{"OurOwnTextAsItStands",
                  [] { throw DorvanException<std::invalid_argument>("The year of birth is missing."); },
                  "The year of birth is missing."},
        CauseCase{"OurOwnTextOverALengthError",
                  [] { throw DorvanException<std::length_error>("XML element Name not found."); },
                  "XML element Name not found."},
        CauseCase{"ALibrarysOwnWords", [] { throw std::runtime_error("basic_string::_M_create"); }, UNEXPECTED},
        CauseCase{"NotAnException", [] { throw 42; }, UNEXPECTED}),
    [](const ::testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

} // namespace
