// Reading records from JSON text by key name.
#include <gtest/gtest.h>

#include "engine/resources/Json.h"

namespace jsontest {
// The defaults are unlike zero and empty where it matters, so a field that kept its default can be
// told from one that was cleared.
struct Pose {
    std::string charPoseID = "idle";
    int order = 3;
    float speed = 1.5f;
    std::vector<int> frames;
};
ZE_JSON_FIELDS(Pose, charPoseID, order, speed, frames)

struct Counts {
    std::int32_t small = 0;
    std::int64_t large = 0;
    std::uint32_t price = 0;
    double ratio = 0.0;
    bool flag = false;
    std::vector<Pose> poses;
};
ZE_JSON_FIELDS(Counts, small, large, price, ratio, flag, poses)
} // namespace jsontest

using engine::JsonUtility;
using jsontest::Counts;
using jsontest::Pose;

TEST(JsonUtility, FillsFieldsFromKeysOfTheSameNameAndKeepsDefaultsForAbsentKeys)
{
    Pose pose;
    std::string error;
    // "extra" matches no field and is skipped, even with a null value. Order and speed are absent
    // and keep 3 and 1.5.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"charPoseID": "kick", "frames": [1, 2], "extra": null})", pose, &error)) << error;
    EXPECT_EQ(pose.charPoseID, "kick");
    EXPECT_EQ(pose.order, 3);
    EXPECT_EQ(pose.speed, 1.5f);
    EXPECT_EQ(pose.frames, (std::vector<int>{1, 2}));
}

TEST(JsonUtility, BadTextIsAnErrorAndLeavesTheRecordAsItWas)
{
    // In turn: a value of the wrong type, an array in place of an object, text cut short, no text
    // at all, and a bare number.
    for (const char* text : {"{\"order\": \"many\"}", "[1, 2]", "{\"order\": 1", "", "42"}) {
        SCOPED_TRACE(text);
        Pose pose;
        // Set to 9 because the default is 3: a reader that reset the record before failing would
        // be caught.
        pose.order = 9;
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJson(text, pose, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(pose.order, 9);
    }
}

TEST(JsonUtility, WritesWhatItReads)
{
    Pose pose;
    pose.charPoseID = "block";
    pose.frames = {4};
    Pose back;
    // The error argument may be left out, as here.
    ASSERT_TRUE(JsonUtility::FromJson(JsonUtility::ToJson(pose), back));
    EXPECT_EQ(back.charPoseID, "block");
    EXPECT_EQ(back.frames, (std::vector<int>{4}));
}

TEST(JsonUtility, NumbersThatDoNotFitTheirFieldAreAnErrorNamingTheField)
{
    struct Case {
        const char* text;
        const char* field; // named in the error
    };
    // Most cases lie just past a limit: 2147483648 is one above the largest 32-bit integer, and -1
    // is one below the smallest unsigned value. The others show that nothing is converted to fit:
    // fractions aren't cut off, "7" isn't read as 7, and true isn't read as 1.
    const Case cases[] = {
        {R"({"large": 1e35})", "large"},
        {R"({"large": 18446744073709551616})", "large"},   // 2^64, read as a float
        {R"({"large": 9223372036854775808})", "large"},    // 2^63, an unsigned integer
        {R"({"large": 9.223372036854775808e18})", "large"}, // 2^63 as a float
        {R"({"small": 1e10})", "small"},
        {R"({"small": 10000000000})", "small"},
        {R"({"small": 2147483648})", "small"},
        {R"({"small": -2147483649})", "small"},
        {R"({"small": 1.5})", "small"},
        {R"({"small": -0.25})", "small"},
        {R"({"small": "7"})", "small"},
        {R"({"small": true})", "small"},
        {R"({"price": -1})", "price"},
        {R"({"price": 4294967296})", "price"},
        {R"({"flag": 1})", "flag"},
        {R"({"poses": [{"order": 1e35}]})", "order"},
        {R"({"poses": [{"frames": [1, 2.5]}]})", "frames"},
        {R"({"poses": [{"speed": 1e39}]})", "speed"}, // beyond a 32-bit float
        {R"({"poses": {"order": 1}})", "poses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Counts counts;
        // Differs from the default of 0, so both a reset and a partial write of small would show.
        counts.small = 5;
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJson(c.text, counts, &error));
        // For a value inside poses, the error must name the inner field, such as "order", since
        // naming just the list wouldn't tell which value was wrong.
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_EQ(counts.small, 5);
    }
}

TEST(JsonUtility, WholeNumbersAtTheEdgesOfTheirFieldsAreRead)
{
    Counts counts;
    std::string error;
    // Each integer sits exactly on the limit that the cases above step over by one, so a check
    // that is too strict fails here and one that is too loose fails there.
    ASSERT_TRUE(JsonUtility::FromJson(
        R"({"small": -2147483648, "large": 9223372036854775807, "price": 4294967295, "ratio": 0.5, "flag": true,
            "poses": [{"order": 2e3, "speed": -3.4e38}]})",
        counts, &error))
        << error;
    EXPECT_EQ(counts.small, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(counts.large, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(counts.price, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(counts.ratio, 0.5);
    EXPECT_TRUE(counts.flag);
    ASSERT_EQ(counts.poses.size(), 1u);
    EXPECT_EQ(counts.poses[0].order, 2000); // a whole number written as a float
    // Defaults apply to records inside a list as well: this pose gives no charPoseID.
    EXPECT_EQ(counts.poses[0].charPoseID, "idle");
    // -2^63 is exact as a float and is the smallest 64-bit integer, so it is accepted, while +2^63
    // in the same notation is refused above. The limits are not symmetric.
    ASSERT_TRUE(JsonUtility::FromJson(R"({"large": -9.223372036854775808e18})", counts, &error)) << error;
    EXPECT_EQ(counts.large, std::numeric_limits<std::int64_t>::min());
}
