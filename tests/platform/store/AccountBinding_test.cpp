// The account hash a purchase is bound by, in the two stores' shapes.
#include "store/AccountBinding.h"

#include <gtest/gtest.h>

using namespace store;

// Checks the account hash against the known SHA-256 of "abc", the UUID-shaped token cut from it,
// and the texts that must not pass for a hash.
TEST(AccountBinding, TheHashIsTheLowercaseHexSha256AndTheTokenAUuidOfItsFirstSixteenBytes)
{
    const std::string hash = ObfuscatedAccountId("abc");
    EXPECT_EQ(hash, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(IsObfuscatedAccountId(hash));
    EXPECT_EQ(AppAccountToken(hash), "ba7816bf-8f01-cfea-4141-40de5dae2223");
    EXPECT_NE(ObfuscatedAccountId("abd"), hash);
}

TEST(AccountBinding, OnlyAHashIsAccepted)
{
    const std::string hash = ObfuscatedAccountId("8F2A1C");
    // Empty, a raw id, 63 and 65 characters, upper-case hex, and the right length with a final g.
    // AppAccountToken checks its input itself and gives nullopt.
    for (const std::string& text : {std::string(), std::string("8F2A1C"), hash.substr(1), hash + "0",
                                    std::string(64, 'A'), std::string(63, 'a') + "g"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsObfuscatedAccountId(text));
        EXPECT_EQ(AppAccountToken(text), std::nullopt);
    }
}
