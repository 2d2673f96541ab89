// Reading records from JSON text by key name.
#include <gtest/gtest.h>

#include "engine/resources/Json.h"

namespace jsontest {
struct Pose {
    std::string charPoseID = "idle";
    int order = 3;
    float speed = 1.5f;
    std::vector<int> frames;
};
ZE_JSON_FIELDS(Pose, charPoseID, order, speed, frames)
} // namespace jsontest

using engine::JsonUtility;
using jsontest::Pose;

TEST(JsonUtility, FillsFieldsFromKeysOfTheSameNameAndKeepsDefaultsForAbsentKeys)
{
    Pose pose;
    std::string error;
    ASSERT_TRUE(JsonUtility::FromJson(R"({"charPoseID": "kick", "frames": [1, 2], "extra": null})", pose, &error)) << error;
    EXPECT_EQ(pose.charPoseID, "kick");
    EXPECT_EQ(pose.order, 3);
    EXPECT_EQ(pose.speed, 1.5f);
    EXPECT_EQ(pose.frames, (std::vector<int>{1, 2}));
}

TEST(JsonUtility, BadTextIsAnErrorAndLeavesTheRecordAsItWas)
{
    for (const char* text : {"{\"order\": \"many\"}", "[1, 2]", "{\"order\": 1", "", "42"}) {
        SCOPED_TRACE(text);
        Pose pose;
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
    ASSERT_TRUE(JsonUtility::FromJson(JsonUtility::ToJson(pose), back));
    EXPECT_EQ(back.charPoseID, "block");
    EXPECT_EQ(back.frames, (std::vector<int>{4}));
}
