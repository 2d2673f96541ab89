// Reading records from JSON by key name: each field takes the key of its own name, absent keys
// keep the field's default, unknown keys are ignored, and a key of the wrong type is an error.
// Numbers are checked against their field: an integer field takes only a whole number that fits
// it (1.5, 1e10 for a 32-bit field, 2^64 are errors naming the field), a float field only a
// number within its range, so no value is ever converted out of range.
//
//   struct Pose { std::string charPoseID; int order = 0; };
//   ZE_JSON_FIELDS(Pose, charPoseID, order)
//   Pose pose; std::string error;
//   if (!engine::JsonUtility::FromJson(text, pose, &error)) { ... }
#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A field whose JSON value can't be taken as it stands; what() names the field.
struct JsonFieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace json_fields {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

[[noreturn]] inline void OutOfRange(const nlohmann::json& value, const char* kind)
{
    throw JsonFieldError(value.dump() + " is out of range for " + kind);
}

template <class Integer>
Integer ToInteger(const nlohmann::json& value)
{
    using Limits = std::numeric_limits<Integer>;
    const char* kind = Limits::is_signed ? (sizeof(Integer) == 8 ? "a 64-bit integer" : sizeof(Integer) == 4 ? "a 32-bit integer" : "a small integer")
                                         : (sizeof(Integer) == 8 ? "an unsigned 64-bit integer" : sizeof(Integer) == 4 ? "an unsigned 32-bit integer" : "a small unsigned integer");
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) OutOfRange(value, kind);
        return static_cast<Integer>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if constexpr (Limits::is_signed) {
            if (i < static_cast<std::int64_t>(Limits::min()) || i > static_cast<std::int64_t>(Limits::max())) OutOfRange(value, kind);
        } else {
            if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max())) OutOfRange(value, kind);
        }
        return static_cast<Integer>(i);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) throw JsonFieldError(value.dump() + " is not a whole number");
        // Powers of two are exact as doubles: [-2^digits, 2^digits) is the range of a signed
        // type, [0, 2^digits) of an unsigned one.
        const double bound = std::ldexp(1.0, Limits::digits);
        if (d >= bound || d < (Limits::is_signed ? -bound : 0.0)) OutOfRange(value, kind);
        return static_cast<Integer>(d);
    }
    throw JsonFieldError("expected a whole number, found " + std::string(value.type_name()));
}

template <class Real>
Real ToReal(const nlohmann::json& value)
{
    if (!value.is_number()) throw JsonFieldError("expected a number, found " + std::string(value.type_name()));
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<Real>::max()))
        OutOfRange(value, sizeof(Real) == 4 ? "a 32-bit float" : "a 64-bit float");
    return static_cast<Real>(d);
}

template <class T>
void Read(const nlohmann::json& value, T& field)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) throw JsonFieldError("expected true or false, found " + std::string(value.type_name()));
        field = value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        field = ToInteger<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        field = ToReal<T>(value);
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) throw JsonFieldError("expected a list, found " + std::string(value.type_name()));
        T list;
        list.reserve(value.size());
        for (const auto& element : value) Read(element, list.emplace_back());
        field = std::move(list);
    } else {
        value.get_to(field);
    }
}

// Reads key into field, or the default when the key is absent; a failure names the key.
template <class T>
void ReadKey(const nlohmann::json& object, const char* key, T& field, const T& fallback)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        field = fallback;
        return;
    }
    try {
        Read(*it, field);
    } catch (const std::exception& e) {
        throw JsonFieldError(std::string(key) + ": " + e.what());
    }
}

} // namespace json_fields
} // namespace engine

#define ZE_JSON_FIELD_FROM(v1) ::engine::json_fields::ReadKey(zeJson, #v1, zeRecord.v1, zeDefaults.v1);
#define ZE_JSON_FIELD_TO(v1) zeJson[#v1] = zeRecord.v1;

// Declares how a record is read from (and written to) JSON, field by field, keeping defaults.
#define ZE_JSON_FIELDS(Type, ...)                                                                 \
    inline void to_json(nlohmann::json& zeJson, const Type& zeRecord)                             \
    {                                                                                             \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZE_JSON_FIELD_TO, __VA_ARGS__))                  \
    }                                                                                             \
    inline void from_json(const nlohmann::json& zeJson, Type& zeRecord)                           \
    {                                                                                             \
        if (!zeJson.is_object()) throw ::engine::JsonFieldError("expected a JSON object");        \
        const Type zeDefaults{};                                                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZE_JSON_FIELD_FROM, __VA_ARGS__))                \
    }

namespace engine {

struct JsonUtility {
    // Fills record from a JSON object text; false with a message when the text is not an
    // object or a field has the wrong type. The record keeps its defaults on failure.
    template <class T>
    static bool FromJson(std::string_view text, T& record, std::string* error = nullptr)
    {
        try {
            const auto json = nlohmann::json::parse(text);
            if (!json.is_object()) {
                if (error) *error = "expected a JSON object";
                return false;
            }
            T filled = record;
            nlohmann::from_json(json, filled);
            record = std::move(filled);
            return true;
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return false;
        }
    }

    template <class T>
    static std::string ToJson(const T& record)
    {
        nlohmann::json json;
        nlohmann::to_json(json, record);
        return json.dump();
    }
};

} // namespace engine
