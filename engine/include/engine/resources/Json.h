// Reading records from JSON by key name: each field takes the key of its own name, absent keys
// keep the field's default, unknown keys are ignored, and a key of the wrong type is an error.
//
//   struct Pose { std::string charPoseID; int order = 0; };
//   ZE_JSON_FIELDS(Pose, charPoseID, order)
//   Pose pose; std::string error;
//   if (!engine::JsonUtility::FromJson(text, pose, &error)) { ... }
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Declares how a record is read from (and written to) JSON, field by field, keeping defaults.
#define ZE_JSON_FIELDS(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)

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
