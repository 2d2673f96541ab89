// What one call of the service answers: a result document or an error.
#pragma once

#include <string>
#include <utility>

#include "backend/ServiceError.h"

namespace backend {

class Response {
public:
    static Response Success(std::string resultJson) { return Response(true, std::move(resultJson), {}); }
    static Response Failure(ServiceError error) { return Response(false, {}, std::move(error)); }

    bool ok() const { return ok_; }
    // The result document; empty on failure.
    const std::string& resultJson() const { return result_; }
    // Meaningful only on failure.
    const ServiceError& error() const { return error_; }
    // The text a transport carries: the result document, or the error document on failure.
    std::string Body() const { return ok_ ? result_ : error_.ToJson(); }

private:
    Response(bool ok, std::string result, ServiceError error)
        : ok_(ok)
        , result_(std::move(result))
        , error_(std::move(error))
    {
    }

    bool ok_;
    std::string result_;
    ServiceError error_;
};

} // namespace backend
