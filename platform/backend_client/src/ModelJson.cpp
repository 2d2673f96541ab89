// The service's JSON documents, read with insertion-ordered objects so maps keep their order.
#include "ModelJson.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "protocol/Envelope.h"

namespace backend_client::json {
namespace {

using Json = nlohmann::ordered_json;

// Thrown by the helpers below when a document parses but has the wrong shape. It does not derive
// from std::exception, so Parse needs a handler of its own for it, which puts what into the error
// message.
struct Malformed {
    std::string what;
};

// Writes on one line. Text that is not valid UTF-8 gets replacement characters instead of making
// dump throw, which matters because the Write functions have no Parse around them to catch it.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A missing key and an explicit null look the same to callers: both give a null value. The
// reference points into the document or at kNull, so it must not outlive the document. Because a
// null is not an object, looking inside a missing object throws, which is how nested lookups
// refuse an absent parent.
const Json& Field(const Json& object, std::string_view key)
{
    static const Json kNull;
    if (!object.is_object()) throw Malformed{"expected an object"};
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

// Missing text reads as empty and is not refused here, so a caller that cannot do without a value
// has to test for empty itself.
std::string String(const Json& object, std::string_view key)
{
    const Json& v = Field(object, key);
    if (v.is_null()) return {};
    if (!v.is_string()) throw Malformed{std::string(key) + " is not a string"};
    return v.get<std::string>();
}

// Reads a whole number that must fit Number. A null, a fraction or a value written as 1.0 is
// refused too, with the same "out of range" message. For std::int32_t, 2147483647 is accepted and
// 2147483648 is not; for std::uint32_t, -1 falls below the minimum of 0.
template <class Number>
Number Integer(const Json& v, const std::string& key)
{
    // The parser keeps non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own kind. Reading 18446744073709551615 as signed first would turn it into -1
    // and let it pass for a signed Number.
    const bool fits = v.is_number_integer()
        && (v.is_number_unsigned()
                ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<Number>::max())
                : v.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<Number>::min())
                    && v.get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<Number>::max()));
    if (!fits) throw Malformed{key + " is out of range"};
    return static_cast<Number>(v.get<std::int64_t>());
}

// Reads an object of name and amount pairs in document order. A missing object gives an empty map,
// but one amount that does not fit refuses the whole document, so no partial map gets out.
template <class Number>
OrderedMap<std::string, Number> Amounts(const Json& v, const char* key)
{
    OrderedMap<std::string, Number> map;
    if (v.is_null()) return map;
    if (!v.is_object()) throw Malformed{std::string(key) + " is not an object"};
    for (auto it = v.begin(); it != v.end(); ++it) map.insert_or_assign(it.key(), Integer<Number>(it.value(), it.key()));
    return map;
}

// Unlike Amounts, this refuses a missing value: an answer without its list is malformed, while an
// empty list is fine.
const Json& Array(const Json& object, const char* key)
{
    const Json& v = Field(object, key);
    if (!v.is_array()) throw Malformed{std::string(key) + " is not a list"};
    return v;
}

// An entry that is not an object throws from the first String call; absent names are left empty.
ItemInstance ReadInstance(const Json& j)
{
    return ItemInstance{String(j, "ItemId"), String(j, "ItemInstanceId"), String(j, "DisplayName")};
}

// The items a purchase granted: a result without its list is not a purchase's result (an error
// document sent as a success, say), and must not finish a paid purchase as if it were.
std::vector<ItemInstance> Granted(const Json& result)
{
    std::vector<ItemInstance> items;
    for (const Json& item : Array(result, "Items")) items.push_back(ReadInstance(item));
    return items;
}

// Absent means false, but a value of another type, such as "true" in quotes, is refused and not
// taken for either answer.
bool AlreadyGranted(const Json& result)
{
    const Json& v = Field(result, "AlreadyGranted");
    if (v.is_null()) return false;
    if (!v.is_boolean()) throw Malformed{"AlreadyGranted is not true or false"};
    return v.get<bool>();
}

// Runs fill on the parsed body and turns what it throws into an InternalError and false. On
// success error is left alone. The readers build a local result and assign it to out as their last
// step, so a failure halfway leaves out as it was; keep that order in new readers.
template <class Fill>
bool Parse(const std::string& body, BackendError& error, Fill fill)
{
    try {
        // The parsed document is a temporary that lives until fill returns, so fill may hold
        // references into it but must not store them.
        fill(Json::parse(body));
        return true;
    } catch (const Malformed& m) {
        error = BackendError{BackendErrorCode::InternalError, "The backend's answer could not be read: " + m.what, {}};
    } catch (const std::exception& e) {
        // Catches the JSON library's own exceptions, such as the one for text that is not JSON.
        error = BackendError{BackendErrorCode::InternalError, std::string("The backend's answer could not be read: ") + e.what(), {}};
    }
    return false;
}

} // namespace

std::string Write(const LoginWithAndroidDeviceIDRequest& r)
{
    return Dump(Json{{"AndroidDeviceId", r.AndroidDeviceId}, {"CreateAccount", r.CreateAccount}});
}

std::string Write(const LoginWithIOSDeviceIDRequest& r)
{
    return Dump(Json{{"DeviceId", r.DeviceId}, {"CreateAccount", r.CreateAccount}});
}

std::string Write(const GetUserInventoryRequest&) { return "{}"; }

std::string Write(const GetCatalogItemsRequest& r)
{
    // Starting from an explicit object makes a request without a version come out as {}; a default
    // Json would be written as null.
    Json j = Json::object();
    if (!r.CatalogVersion.empty()) j["CatalogVersion"] = r.CatalogVersion;
    return Dump(j);
}

std::string Write(const PurchaseItemRequest& r)
{
    Json j{{"ItemId", r.ItemId}, {"VirtualCurrency", r.VirtualCurrency}, {"Price", r.Price},
           {"CatalogVersion", r.CatalogVersion}};
    // An empty key is left out of the document altogether, not sent as an empty string.
    if (!r.IdempotencyKey.empty()) j["IdempotencyKey"] = r.IdempotencyKey;
    return Dump(j);
}

std::string Write(const ValidateGooglePlayPurchaseRequest& r)
{
    Json j{{"CurrencyCode", r.CurrencyCode}};
    // This tests whether a price is present, not its value, so a present price of 0 is still
    // written. Fields appear in the order they are added, which puts the price between the
    // currency and the receipt.
    if (r.PurchasePrice) j["PurchasePrice"] = *r.PurchasePrice;
    j["ReceiptJson"] = r.ReceiptJson;
    j["Signature"] = r.Signature;
    return Dump(j);
}

std::string Write(const ValidateIOSReceiptRequest& r)
{
    return Dump(Json{{"ReceiptData", r.ReceiptData}, {"CurrencyCode", r.CurrencyCode}, {"PurchasePrice", r.PurchasePrice}});
}

std::string Write(const CreateRecoveryCodeRequest&) { return "{}"; }

std::string Write(const RecoverAccountRequest& r)
{
    Json j{{"RecoveryCode", r.RecoveryCode}};
    // Only the device ids that are filled in are sent. Nothing here demands exactly one, so with
    // both empty the request carries just the code and the KeepOtherDevices flag.
    if (!r.AndroidDeviceId.empty()) j["AndroidDeviceId"] = r.AndroidDeviceId;
    if (!r.DeviceId.empty()) j["DeviceId"] = r.DeviceId;
    j["KeepOtherDevices"] = r.KeepOtherDevices;
    return Dump(j);
}

std::string Write(const DeleteAccountRequest&) { return "{}"; }

// The inner braces are a name and value pair and the outer ones the object holding it, giving
// {"CharacterId":"..."} and not a list.
std::string Write(const StartMatchRequest& r) { return Dump(Json{{"CharacterId", r.CharacterId}}); }

std::string Write(const PlayRoundRequest& r)
{
    return Dump(Json{{"MatchId", r.MatchId}, {"Round", r.Round}, {"Move", r.Move}});
}

std::string Write(const JoinVersusQueueRequest& r) { return Dump(Json{{"CharacterId", r.CharacterId}}); }
std::string Write(const PollVersusQueueRequest& r) { return Dump(Json{{"WaitMs", r.WaitMs}}); }
std::string Write(const CancelVersusQueueRequest&) { return "{}"; }
std::string Write(const GetVersusMatchRequest& r)
{
    return Dump(Json{{"MatchId", r.MatchId}, {"AfterRound", r.AfterRound}, {"WaitMs", r.WaitMs}});
}
std::string Write(const LeaveMatchRequest& r) { return Dump(Json{{"MatchId", r.MatchId}}); }

// Fills two outputs, the result and the ticket, and sets both after the checks, so a refused
// sign-in changes neither.
bool Read(const std::string& body, LoginResult& out, std::string& sessionTicket, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        LoginResult r;
        // If EntityToken is missing, the inner Field gives null and the outer one throws. If just
        // Entity is missing, the String call below throws instead.
        const Json& entity = Field(Field(j, "EntityToken"), "Entity");
        r.EntityToken.Entity.Id = String(entity, "Id");
        r.EntityToken.Entity.Type = String(entity, "Type");
        const Json& created = Field(j, "NewlyCreated");
        // More lenient than Flag: a value that is missing or not a boolean reads as false and does
        // not fail the sign-in.
        r.NewlyCreated = created.is_boolean() && created.get<bool>();
        std::string ticket = String(j, "SessionTicket");
        // String lets missing text through as empty, so this is where an answer without a ticket
        // or an entity id is refused.
        if (ticket.empty() || r.EntityToken.Entity.Id.empty()) throw Malformed{"the sign-in carries no session"};
        out = std::move(r);
        sessionTicket = std::move(ticket);
    });
}

bool Read(const std::string& body, GetUserInventoryResult& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        GetUserInventoryResult r;
        for (const Json& item : Array(j, "Inventory")) r.Inventory.push_back(ReadInstance(item));
        // Balances are signed, so -5 is readable here, whereas the catalog's unsigned prices
        // refuse it.
        r.VirtualCurrency = Amounts<std::int32_t>(Field(j, "VirtualCurrency"), "VirtualCurrency");
        out = std::move(r);
    });
}

// One malformed item refuses the whole catalog, since the exception leaves the loop before out is
// assigned.
bool Read(const std::string& body, GetCatalogItemsResult& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        GetCatalogItemsResult r;
        for (const Json& item : Array(j, "Catalog")) {
            CatalogItem c;
            c.ItemId = String(item, "ItemId");
            c.DisplayName = String(item, "DisplayName");
            const Json& tags = Field(item, "Tags");
            // No Tags means an item without tags, but a Tags value that is not a list, or a list
            // holding anything other than strings, is an error.
            if (!tags.is_null()) {
                if (!tags.is_array()) throw Malformed{"Tags is not a list"};
                for (const Json& t : tags) {
                    if (!t.is_string()) throw Malformed{"a tag is not a string"};
                    c.Tags.push_back(t.get<std::string>());
                }
            }
            c.VirtualCurrencyPrices = Amounts<std::uint32_t>(Field(item, "VirtualCurrencyPrices"), "VirtualCurrencyPrices");
            const Json& bundle = Field(item, "Bundle");
            // Bundle is set whenever the document has one, even if it names no currencies; then
            // the map inside stays empty. Code that asks whether an item is a bundle can thus test
            // Bundle itself and not its contents.
            if (!bundle.is_null()) {
                CatalogItemBundleInfo info;
                const Json& granted = Field(bundle, "BundledVirtualCurrencies");
                if (!granted.is_null())
                    info.BundledVirtualCurrencies = Amounts<std::uint32_t>(granted, "BundledVirtualCurrencies");
                c.Bundle = std::move(info);
            }
            r.Catalog.push_back(std::move(c));
        }
        out = std::move(r);
    });
}

bool Read(const std::string& body, PurchaseItemResult& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        PurchaseItemResult r;
        r.Items = Granted(j);
        out = std::move(r);
    });
}

// Both stores' validations answer alike: what was granted, and whether it had been already.
template <class Validation>
bool ReadValidation(const std::string& body, Validation& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        Validation r;
        r.Items = Granted(j);
        r.AlreadyGranted = AlreadyGranted(j);
        out = std::move(r);
    });
}

bool Read(const std::string& body, ValidateGooglePlayPurchaseResult& out, BackendError& error)
{
    return ReadValidation(body, out, error);
}

bool Read(const std::string& body, ValidateIOSReceiptResult& out, BackendError& error)
{
    return ReadValidation(body, out, error);
}

bool Read(const std::string& body, CreateRecoveryCodeResult& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        CreateRecoveryCodeResult r;
        r.RecoveryCode = String(j, "RecoveryCode");
        // A success without a code would leave the caller nothing to show or keep, so it counts as
        // a failed answer.
        if (r.RecoveryCode.empty()) throw Malformed{"the answer carries no recovery code"};
        out = std::move(r);
    });
}

bool Read(const std::string& body, DeleteAccountResult& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        // No field is read from this answer, so the object check is what tells it from other JSON:
        // {} is accepted, while null or a list is refused.
        if (!j.is_object()) throw Malformed{"expected an object"};
        out = {};
    });
}

// Returns an error whatever the body holds. A readable document gives its code, message and
// details; otherwise the code is the InternalError set by Parse, with a fixed message.
BackendError ReadError(const std::string& body)
{
    BackendError error;
    // The same error object serves as Parse's failure output and as the target of the lambda. They
    // do not collide, because the lambda assigns it last and Parse writes to it only after a
    // throw.
    const bool read = Parse(body, error, [&](const Json& j) {
        BackendError e;
        // A code this client does not know reads as Unknown, its message and details kept.
        e.Error = protocol::ParseErrorCode(String(j, protocol::field::Error)).value_or(BackendErrorCode::Unknown);
        e.ErrorMessage = String(j, protocol::field::ErrorMessage);
        const Json& details = Field(j, protocol::field::ErrorDetails);
        // Details are read leniently, so that odd ones do not cost the code and message. With
        // {"Price":["too low",3],"ItemId":"x"}, Price keeps "too low" and drops the 3, and ItemId
        // stays as a key with no messages.
        if (details.is_object()) {
            for (auto it = details.begin(); it != details.end(); ++it) {
                std::vector<std::string> messages;
                if (it->is_array())
                    for (const Json& m : *it)
                        if (m.is_string()) messages.push_back(m.get<std::string>());
                e.ErrorDetails.insert_or_assign(it.key(), std::move(messages));
            }
        }
        error = std::move(e);
    });
    // Replaces the parser's reason with a message about the error document, since Parse speaks of
    // an answer.
    if (!read) error.ErrorMessage = "The backend's error could not be read";
    return error;
}

namespace {

// The same rule as AlreadyGranted for a key of the caller's choice: absent is false, and a value
// that is not a boolean is refused.
bool Flag(const Json& object, const char* key)
{
    const Json& v = Field(object, key);
    if (v.is_null()) return false;
    if (!v.is_boolean()) throw Malformed{std::string(key) + " is not true or false"};
    return v.get<bool>();
}

// For numbers the answer must carry: a missing one comes from Field as null, which Integer
// refuses. Use OptionalInteger where leaving it out is allowed.
std::int32_t Int32(const Json& object, const char* key) { return Integer<std::int32_t>(Field(object, key), key); }

} // namespace

bool Read(const std::string& body, StartMatchResult& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        StartMatchResult r;
        r.MatchId = String(j, "MatchId");
        // The match id and the deadline are required. The character ids and AbandonedMatchId may
        // be missing and then read as empty.
        if (r.MatchId.empty()) throw Malformed{"the answer names no match"};
        r.PlayerCharacterId = String(j, "PlayerCharacterId");
        r.OpponentCharacterId = String(j, "OpponentCharacterId");
        r.RoundDeadlineSeconds = Int32(j, "RoundDeadlineSeconds");
        r.AbandonedMatchId = String(j, "AbandonedMatchId");
        out = std::move(r);
    });
}

namespace {

// A number the answer may leave out (it then reads as 0).
template <class Number>
Number OptionalInteger(const Json& object, const char* key)
{
    // Only null or a missing key becomes 0; a wrong type or a number too large still throws. The
    // caller cannot tell a left-out number from a 0 that was sent.
    const Json& v = Field(object, key);
    return v.is_null() ? Number{0} : Integer<Number>(v, key);
}

// Reads both LastRound and DecidedRound. The round number, both moves and both hit point values
// are required, while absent flags read as false.
VersusRound RoundOf(const Json& j)
{
    VersusRound r;
    r.Round = Int32(j, "Round");
    r.PlayerMove = String(j, "PlayerMove");
    r.OpponentMove = String(j, "OpponentMove");
    if (r.PlayerMove.empty() || r.OpponentMove.empty()) throw Malformed{"a decided round carries no moves"};
    r.Tied = Flag(j, "Tied");
    r.PlayerWonRound = Flag(j, "PlayerWonRound");
    r.PlayerHp = Int32(j, "PlayerHp");
    r.OpponentHp = Int32(j, "OpponentHp");
    r.PlayerMoveArrived = Flag(j, "PlayerMoveArrived");
    return r;
}

// Shared by the plain match answer and the match inside a queue status, so a change here affects
// both. The match id, RoundsPlayed and both hit point values must be there; most other fields fall
// back to 0, false or empty.
VersusMatchState MatchStateOf(const Json& j)
{
    VersusMatchState s;
    s.MatchId = String(j, "MatchId");
    if (s.MatchId.empty()) throw Malformed{"the answer names no match"};
    s.PlayerCharacterId = String(j, "PlayerCharacterId");
    s.OpponentCharacterId = String(j, "OpponentCharacterId");
    const Json& opponent = Field(j, "Opponent");
    // Without an Opponent object the member keeps its defaults. With one, a missing Rating reads
    // as 0.
    if (!opponent.is_null()) {
        s.Opponent.EntityId = String(opponent, "EntityId");
        s.Opponent.DisplayName = String(opponent, "DisplayName");
        s.Opponent.CharacterId = String(opponent, "CharacterId");
        s.Opponent.Rating = OptionalInteger<std::int32_t>(opponent, "Rating");
    }
    s.ServerTimeMs = OptionalInteger<std::int64_t>(j, "ServerTimeMs");
    s.RoundsPlayed = Int32(j, "RoundsPlayed");
    s.PlayerHp = Int32(j, "PlayerHp");
    s.OpponentHp = Int32(j, "OpponentHp");
    s.PlayerMissedRounds = OptionalInteger<std::int32_t>(j, "PlayerMissedRounds");
    if (const Json& last = Field(j, "LastRound"); !last.is_null()) s.LastRound = RoundOf(last);
    s.MatchOver = Flag(j, "MatchOver");
    s.Round = OptionalInteger<std::int32_t>(j, "Round");
    s.RoundDeadlineAtMs = OptionalInteger<std::int64_t>(j, "RoundDeadlineAtMs");
    s.RoundDeadlineInMs = OptionalInteger<std::int64_t>(j, "RoundDeadlineInMs");
    s.CountdownMs = OptionalInteger<std::int32_t>(j, "CountdownMs");
    s.MoveSent = String(j, "MoveSent");
    s.PlayerWonMatch = Flag(j, "PlayerWonMatch");
    s.Draw = Flag(j, "Draw");
    s.EndReason = String(j, "EndReason");
    // Once a Rating object is present, both numbers are required, so a change is never stored with
    // one side missing. The same goes for the Amount of a Reward.
    if (const Json& rating = Field(j, "Rating"); !rating.is_null())
        s.Rating = RatingChange{Int32(rating, "Before"), Int32(rating, "After")};
    if (const Json& reward = Field(j, "Reward"); !reward.is_null())
        s.Reward = MatchReward{String(reward, "Currency"), Int32(reward, "Amount"), Flag(reward, "DailyCapReached")};
    s.Accepted = Flag(j, "Accepted");
    s.MoveIgnored = Flag(j, "MoveIgnored");
    // Held apart from LastRound: an answer may carry either, both or neither, and an absent one
    // leaves its member unset.
    if (const Json& decided = Field(j, "DecidedRound"); !decided.is_null()) s.DecidedRound = RoundOf(decided);
    return s;
}

} // namespace

bool Read(const std::string& body, VersusMatchState& out, BackendError& error)
{
    // MatchStateOf returns a finished state or throws before the assignment, so out is not left
    // half filled.
    return Parse(body, error, [&](const Json& j) { out = MatchStateOf(j); });
}

bool Read(const std::string& body, VersusQueueStatus& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        VersusQueueStatus q;
        q.Status = String(j, "Status");
        if (q.Status.empty()) throw Malformed{"the answer gives no status"};
        q.CharacterId = String(j, "CharacterId");
        q.ElapsedMs = OptionalInteger<std::int64_t>(j, "ElapsedMs");
        q.Rating = OptionalInteger<std::int32_t>(j, "Rating");
        q.BandLow = OptionalInteger<std::int32_t>(j, "BandLow");
        q.BandHigh = OptionalInteger<std::int32_t>(j, "BandHigh");
        q.BotMatchOffered = Flag(j, "BotMatchOffered");
        // A match is read whatever the status says, and a malformed one refuses the whole queue
        // answer.
        if (const Json& match = Field(j, "Match"); !match.is_null()) q.Match = MatchStateOf(match);
        // The requirement runs one way: "Matched" without a match is refused, but a match under
        // another status is kept.
        if (q.Status == "Matched" && !q.Match) throw Malformed{"a pairing names no match"};
        out = std::move(q);
    });
}

bool Read(const std::string& body, PlayRoundResult& out, BackendError& error)
{
    return Parse(body, error, [&](const Json& j) {
        PlayRoundResult r;
        r.MatchId = String(j, "MatchId");
        r.Round = Int32(j, "Round");
        r.PlayerMove = String(j, "PlayerMove");
        r.OpponentMove = String(j, "OpponentMove");
        // Both moves must be present. An empty MatchId is let through here, unlike in
        // StartMatchResult.
        if (r.PlayerMove.empty() || r.OpponentMove.empty()) throw Malformed{"the answer carries no moves"};
        r.PlayerWonRound = Flag(j, "PlayerWonRound");
        r.PlayerHp = Int32(j, "PlayerHp");
        r.OpponentHp = Int32(j, "OpponentHp");
        r.MatchOver = Flag(j, "MatchOver");
        r.PlayerWonMatch = Flag(j, "PlayerWonMatch");
        const Json& reward = Field(j, "Reward");
        // No Reward object leaves r.Reward at its default. If there is one, its Amount is
        // required, while a missing Currency reads as empty and a missing DailyCapReached as
        // false.
        if (!reward.is_null()) r.Reward = MatchReward{String(reward, "Currency"), Int32(reward, "Amount"), Flag(reward, "DailyCapReached")};
        out = std::move(r);
    });
}

} // namespace backend_client::json
