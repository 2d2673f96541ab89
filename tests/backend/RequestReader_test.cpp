// Reading a request's whole-number fields within their bounds.
#include "RequestReader.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

// Asks RequestReader for Round with bounds 1 to 8: 1 and 8 pass, while 0, 9, -1 and the fraction
// 1.5 yield no value and turn ok() false. A new reader per case keeps one refusal from colouring
// the next.
TEST(RequestReader, AWholeNumberOutsideItsBoundsIsRefusedOnEitherSide)
{
    struct Case {
        const char* request;
        bool accepted;
    };
    const Case cases[] = {
        {R"({"Round":1})", true},  {R"({"Round":8})", true},   {R"({"Round":0})", false},
        {R"({"Round":9})", false}, {R"({"Round":-1})", false}, {R"({"Round":1.5})", false},
    };
    for (const Case& c : cases) {
        RequestReader reader(c.request);
        const auto value = reader.Int("Round", 1, 8, true);
        EXPECT_EQ(value.has_value(), c.accepted) << c.request;
        EXPECT_EQ(reader.ok(), c.accepted) << c.request;
    }
}

} // namespace
} // namespace backend
