// Base64 as receipts carry it: every tail length round-trips, damaged text is refused.
#include "store/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesAndDecodesEveryTailLength)
{
    EXPECT_EQ(store::Base64Encode("f"), "Zg==");
    EXPECT_EQ(store::Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(store::Base64Encode("foo"), "Zm9v");
    std::string bytes;
    for (int i = 0; i < 260; ++i) {
        EXPECT_EQ(store::Base64Decode(store::Base64Encode(bytes)), bytes);
        bytes += static_cast<char>(i * 37);
    }
}

TEST(Base64, RefusesDamagedText)
{
    for (const char* text : {"Zg=", "Zg=a", "Z===", "Zm9v!", "=Zm9", "Zm 9v"}) EXPECT_FALSE(store::Base64Decode(text)) << text;
}
