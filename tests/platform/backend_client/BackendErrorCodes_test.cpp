// The client knows every code the backend answers by the same name, so none reaches the game
// as Unknown (which the store flow would take for a failure worth retrying).
#include "backend_client/BackendError.h"

#include <gtest/gtest.h>

#include "backend/BackendErrorCode.h"

namespace {

TEST(BackendErrorCodes, EveryBackendCodeIsKnownToTheClientByItsName)
{
    const auto codes = backend::AllBackendErrorCodes();
    EXPECT_GE(codes.size(), 19u);
    for (const auto code : codes) {
        const std::string_view name = backend::BackendErrorCodeName(code);
        EXPECT_EQ(backend::ParseBackendErrorCode(name), code) << name;
        const auto known = backend_client::ParseBackendErrorCode(name);
        EXPECT_NE(known, backend_client::BackendErrorCode::Unknown) << name;
        EXPECT_EQ(backend_client::BackendErrorCodeName(known), name);
    }
}

} // namespace
