// The service's operations by group. Each group's file adds its operations to the table, so a
// new operation is a new entry in its group's file rather than an edit of one dispatch function.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceContext.h"

namespace backend {

// Runs one operation on its request document for this caller.
using OperationHandler = std::function<Response(ServiceContext&, std::string_view requestJson, const Caller& caller)>;
using OperationTable = std::map<std::string, OperationHandler, std::less<>>;

// The catalog call's result document for this title.
std::string CatalogResult(const TitleData& title);

// The longest device id a sign-in, or a move of an account to another device, takes.
inline constexpr std::size_t kMaxDeviceIdCharacters = 256;

// A fresh random public id for an account.
std::string NewEntityId();

// The reply to a call that signed a device in: its new session ticket and the account's entity.
Response SignInReply(std::string_view ticket, bool newlyCreated, std::string_view entityId);

// The account a device (kind and id) is linked to under the title; nothing when none. Read on
// its own, outside any write transaction (see SignIn.cpp).
std::optional<std::int64_t> LinkedAccount(db::Connection& conn, std::string_view titleId, std::string_view kind,
                                          std::string_view deviceId);

// Sign-in with a device id.
void AddSignInOperations(OperationTable& table);
// The player's inventory and wallet, and the catalog.
void AddInventoryOperations(OperationTable& table);
// Purchases paid in virtual currency.
void AddVirtualPurchaseOperations(OperationTable& table);
// Purchases paid in a phone store, proven by a signed receipt.
void AddStoreReceiptOperations(OperationTable& table);
// What the stores report on their own, signed with their keys: refunds, cancelled payments, voided purchases.
void AddStoreNotificationOperations(OperationTable& table);
// The player's own account: recovery codes, moving the account to another device, deletion.
void AddAccountOperations(OperationTable& table);
// Rewarded matches against the bot, refereed round by round.
void AddMatchOperations(OperationTable& table);
// Versus matches between two players: the queue, the match's long poll, leaving.
void AddVersusOperations(OperationTable& table);
// The name other players see, set once.
void AddDisplayNameOperations(OperationTable& table);
// The title's best players and those around the caller.
void AddLeaderboardOperations(OperationTable& table);

} // namespace backend
