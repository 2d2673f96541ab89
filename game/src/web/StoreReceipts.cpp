// Reading store receipts into their records with the engine's JSON reader.
#include "engine/resources/Json.h"
#include "game/web/GooglePurchase.h"
#include "game/web/IOSPurchase.h"
#include "game/web/JsonData.h"
#include "game/web/PayloadData.h"

namespace game {

// Only the keys that are JSON values of the receipt; the parsed sub-records are filled apart.
ZE_JSON_FIELDS(JsonData, orderId, packageName, productId, purchaseTime, purchaseState, purchaseToken)
ZE_JSON_FIELDS(PayloadData, signature, json)
ZE_JSON_FIELDS(GooglePurchase, Store, TransactionID, Payload)
ZE_JSON_FIELDS(IOSPurchase, Store, TransactionID, Payload)

namespace {

// Parses one JSON text into a fresh record. On failure the reader's reason is prefixed with the
// name of the level that failed, so a bad inner text is reported as "payload: ..." and not as a
// fault of the whole receipt. The error pointer may be null.
template <class T>
std::optional<T> Read(std::string_view json, std::string_view what, std::string* error)
{
    T record;
    std::string why;
    if (engine::JsonUtility::FromJson(json, record, &why)) return record;
    if (error) *error = std::string(what) + ": " + why;
    return std::nullopt;
}

} // namespace

std::optional<JsonData> JsonData::FromJson(std::string_view json, std::string* error)
{
    return Read<JsonData>(json, "purchase data", error);
}

// The purchase data is itself JSON held in a string, so it takes a second parse. The original text
// stays in the json field beside the parsed record, and GooglePlayRequest sends that text.
std::optional<PayloadData> PayloadData::FromJson(std::string_view json, std::string* error)
{
    auto payload = Read<PayloadData>(json, "payload", error);
    if (!payload) return std::nullopt;
    auto data = JsonData::FromJson(payload->json, error);
    if (!data) return std::nullopt;
    payload->JsonData = std::move(*data);
    return payload;
}

// Unwraps three levels: receipt, payload, purchase data. A failure at any of them rejects the
// whole receipt, so a returned record has all its parts filled.
std::optional<GooglePurchase> GooglePurchase::FromJson(std::string_view json, std::string* error)
{
    auto receipt = Read<GooglePurchase>(json, "receipt", error);
    if (!receipt) return std::nullopt;
    auto payload = PayloadData::FromJson(receipt->Payload, error);
    if (!payload) return std::nullopt;
    receipt->PayloadData = std::move(*payload);
    return receipt;
}

// Stops at the outer level: Payload stays an unparsed string, so its contents are not checked
// here.
std::optional<IOSPurchase> IOSPurchase::FromJson(std::string_view json, std::string* error)
{
    return Read<IOSPurchase>(json, "receipt", error);
}

} // namespace game
