// The service's operations. Each call takes a connection of its own from the pool, so calls on
// different threads run side by side; every change to a wallet or an inventory happens inside
// one BEGIN IMMEDIATE transaction, so concurrent calls on one account are serialised.
#include "backend/Service.h"

#include <chrono>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "Database.h"

namespace backend {
namespace {

using Json = nlohmann::ordered_json;
using db::Connection;
using db::Transaction;

constexpr std::size_t kTicketBytes = 32;
constexpr std::size_t kEntityIdBytes = 8;
constexpr std::size_t kInstanceIdBytes = 8;
constexpr std::size_t kMaxDeviceIdLength = 256;
constexpr std::int64_t kMaxReceiptQuantity = 100;
constexpr std::string_view kGooglePlayStore = "google_play";
constexpr std::string_view kAppStore = "app_store";
constexpr std::string_view kRealMoney = "RM";

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    entity_id TEXT NOT NULL UNIQUE,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS device_logins (
    kind TEXT NOT NULL,
    device_id TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    PRIMARY KEY (kind, device_id)
);
CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS balances (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    currency TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK (amount >= 0 AND amount <= 2147483647),
    PRIMARY KEY (account_id, currency)
);
CREATE TABLE IF NOT EXISTS item_instances (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    instance_id TEXT NOT NULL UNIQUE,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    item_id TEXT NOT NULL,
    catalog_version TEXT NOT NULL,
    granted_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS item_instances_by_account ON item_instances (account_id, seq);
CREATE TABLE IF NOT EXISTS store_receipts (
    store TEXT NOT NULL,
    transaction_id TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    product_id TEXT NOT NULL,
    granted_at INTEGER NOT NULL,
    UNIQUE (store, transaction_id)
);
)sql";

std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ServiceError Error(BackendErrorCode code, std::string message)
{
    ServiceError e;
    e.code = code;
    e.message = std::move(message);
    return e;
}

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Reads request fields, gathering every fault as a detail under the field's name.
class RequestReader {
public:
    explicit RequestReader(std::string_view text)
    {
        if (text.empty()) {
            json_ = Json::object();
            return;
        }
        try {
            json_ = Json::parse(text);
        } catch (const std::exception&) {
            json_ = Json();
        }
        if (!json_.is_object()) {
            error_.AddDetail("request", "must be a JSON object");
            json_ = Json::object();
        }
    }

    std::string String(const char* key, bool required)
    {
        auto it = json_.find(key);
        if (it == json_.end() || it->is_null()) {
            if (required) error_.AddDetail(key, "is required");
            return {};
        }
        if (!it->is_string()) {
            error_.AddDetail(key, "must be a string");
            return {};
        }
        auto value = it->get<std::string>();
        if (required && value.empty()) error_.AddDetail(key, "must not be empty");
        return value;
    }

    std::optional<std::int64_t> Int(const char* key, std::int64_t min, std::int64_t max, bool required)
    {
        auto it = json_.find(key);
        if (it == json_.end() || it->is_null()) {
            if (required) error_.AddDetail(key, "is required");
            return std::nullopt;
        }
        const bool fits = it->is_number_integer()
            && (it->is_number_unsigned() ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                                         : it->get<std::int64_t>() >= min && it->get<std::int64_t>() <= max);
        if (!fits) {
            error_.AddDetail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
            return std::nullopt;
        }
        return it->get<std::int64_t>();
    }

    bool Bool(const char* key)
    {
        auto it = json_.find(key);
        if (it == json_.end() || it->is_null()) return false;
        if (!it->is_boolean()) {
            error_.AddDetail(key, "must be true or false");
            return false;
        }
        return it->get<bool>();
    }

    bool ok() const { return error_.details.empty(); }
    ServiceError error() const
    {
        ServiceError e = error_;
        e.code = BackendErrorCode::InvalidRequest;
        e.message = "The request is not valid";
        return e;
    }

private:
    Json json_;
    ServiceError error_;
};

// The facts of a store purchase once its receipt has been verified.
struct VerifiedPurchase {
    std::string_view store;
    std::string transactionId;
    std::string productId;
    std::int64_t quantity = 1;
};

// Reads the signed purchase document, gathering missing or mistyped fields as details.
class ReceiptFields {
public:
    explicit ReceiptFields(const Json& json)
        : json_(json)
    {
    }
    std::string String(const char* key)
    {
        auto it = json_.find(key);
        if (it == json_.end() || !it->is_string() || it->get<std::string>().empty()) {
            error_.AddDetail(key, "must be a non-empty string");
            return {};
        }
        return it->get<std::string>();
    }
    std::int64_t Int(const char* key, std::optional<std::int64_t> fallback = std::nullopt)
    {
        auto it = json_.find(key);
        if (it == json_.end() && fallback) return *fallback;
        if (it == json_.end() || !it->is_number_integer()
            || (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())) {
            error_.AddDetail(key, "must be a whole number");
            return 0;
        }
        return it->get<std::int64_t>();
    }
    bool ok() const { return error_.details.empty(); }
    ServiceError error() const
    {
        ServiceError e = error_;
        e.code = BackendErrorCode::InvalidReceipt;
        e.message = "The receipt lacks required purchase fields";
        return e;
    }

private:
    const Json& json_;
    ServiceError error_;
};

std::optional<Json> ParseObject(std::string_view text)
{
    try {
        auto json = Json::parse(text);
        if (json.is_object()) return json;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

class ServiceImpl final : public Service {
public:
    ServiceImpl(ServiceSettings settings, TitleData title, crypto::PublicKey googleKey, crypto::PublicKey appleKey)
        : settings_(std::move(settings))
        , title_(std::move(title))
        , googleKey_(std::move(googleKey))
        , appleKey_(std::move(appleKey))
        , pool_(settings_.databasePath, settings_.busyTimeoutMs, settings_.maxConnections)
    {
    }

    void CreateSchema()
    {
        auto conn = pool_.Acquire();
        Transaction tx(*conn, Transaction::Kind::Write);
        conn->Execute(kSchema);
        tx.Commit();
    }

    const TitleData& title() const override { return title_; }

    Response Handle(std::string_view operation, std::string_view requestJson, std::string_view sessionTicket) override
    {
        try {
            if (operation == "LoginWithAndroidDeviceID") return Login(requestJson, "AndroidDeviceId", "android");
            if (operation == "LoginWithIOSDeviceID") return Login(requestJson, "DeviceId", "ios");
            if (operation == "GetUserInventory") return GetUserInventory(requestJson, sessionTicket);
            if (operation == "GetCatalogItems") return GetCatalogItems(requestJson, sessionTicket);
            if (operation == "PurchaseItem") return PurchaseItem(requestJson, sessionTicket);
            if (operation == "ValidateGooglePlayPurchase") return ValidateGooglePlayPurchase(requestJson, sessionTicket);
            if (operation == "ValidateIOSReceipt") return ValidateIOSReceipt(requestJson, sessionTicket);
            return Response::Failure(Error(BackendErrorCode::InvalidRequest, "Unknown operation")
                                         .AddDetail("operation", std::string(operation)));
        } catch (const db::DatabaseError& e) {
            if (e.busy())
                return Response::Failure(Error(BackendErrorCode::ServiceUnavailable, "The service is busy; try again"));
            if (e.constraint())
                return Response::Failure(
                    Error(BackendErrorCode::InternalError, "The change would break a rule of the player's data; nothing was changed"));
            return Response::Failure(Error(BackendErrorCode::InternalError, "The service could not complete the call"));
        } catch (const std::exception&) {
            return Response::Failure(Error(BackendErrorCode::InternalError, "The service could not complete the call"));
        }
    }

private:
    struct Account {
        std::int64_t rowId = 0;
        std::string entityId;
    };

    // The account a ticket was issued to; the ticket itself is never stored, only its hash.
    std::optional<Account> Authenticate(Connection& conn, std::string_view ticket, ServiceError& error)
    {
        if (ticket.empty()) {
            error = Error(BackendErrorCode::NotAuthenticated, "This call needs the session ticket of a sign-in");
            return std::nullopt;
        }
        auto q = conn.Prepare(
            "SELECT a.id, a.entity_id FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE s.ticket_hash = ?");
        q.BindBlob(1, crypto::Sha256(ticket));
        if (!q.Step()) {
            error = Error(BackendErrorCode::NotAuthenticated, "The session ticket is not valid; sign in again");
            return std::nullopt;
        }
        return Account{q.Int(0), q.Text(1)};
    }

    static std::string RandomHex(std::size_t bytes)
    {
        auto random = crypto::RandomBytes(bytes);
        if (!random) throw std::runtime_error("no secure random bytes");
        return crypto::ToHex(*random);
    }

    Response Login(std::string_view requestJson, const char* idField, std::string_view kind)
    {
        RequestReader request(requestJson);
        const std::string deviceId = request.String(idField, true);
        const bool createAccount = request.Bool("CreateAccount");
        if (!request.ok()) return Response::Failure(request.error());
        if (deviceId.size() > kMaxDeviceIdLength)
            return Response::Failure(Error(BackendErrorCode::InvalidRequest, "The request is not valid")
                                         .AddDetail(idField, "must be at most 256 characters"));

        auto conn = pool_.Acquire();
        Transaction tx(*conn, Transaction::Kind::Write);
        const std::int64_t now = NowMs();
        std::optional<Account> account;
        bool created = false;
        {
            auto q = conn->Prepare("SELECT a.id, a.entity_id FROM device_logins d JOIN accounts a ON a.id = d.account_id "
                                   "WHERE d.kind = ? AND d.device_id = ?");
            q.Bind(1, kind).Bind(2, deviceId);
            if (q.Step()) account = Account{q.Int(0), q.Text(1)};
        }
        if (!account) {
            if (!createAccount)
                return Response::Failure(Error(BackendErrorCode::AccountNotFound,
                                               "No account is linked to this device id, and none was to be created"));
            account = Account{0, RandomHex(kEntityIdBytes)};
            {
                auto q = conn->Prepare("INSERT INTO accounts (entity_id, created_at) VALUES (?, ?) RETURNING id");
                q.Bind(1, account->entityId).Bind(2, now);
                if (!q.Step()) throw std::runtime_error("account not created");
                account->rowId = q.Int(0);
            }
            conn->Prepare("INSERT INTO device_logins (kind, device_id, account_id) VALUES (?, ?, ?)")
                .Bind(1, kind)
                .Bind(2, deviceId)
                .Bind(3, account->rowId)
                .Run();
            for (const auto& currency : title_.currencies)
                conn->Prepare("INSERT INTO balances (account_id, currency, amount) VALUES (?, ?, ?)")
                    .Bind(1, account->rowId)
                    .Bind(2, currency.code)
                    .Bind(3, currency.initialBalance)
                    .Run();
            created = true;
        }
        const std::string ticket = RandomHex(kTicketBytes);
        conn->Prepare("INSERT INTO sessions (ticket_hash, account_id, created_at) VALUES (?, ?, ?)")
            .BindBlob(1, crypto::Sha256(ticket))
            .Bind(2, account->rowId)
            .Bind(3, now)
            .Run();
        tx.Commit();

        Json result;
        result["SessionTicket"] = ticket;
        result["NewlyCreated"] = created;
        result["EntityToken"]["Entity"]["Id"] = account->entityId;
        result["EntityToken"]["Entity"]["Type"] = kPlayerEntityType;
        return Response::Success(Dump(result));
    }

    Response GetUserInventory(std::string_view requestJson, std::string_view ticket)
    {
        RequestReader request(requestJson);
        if (!request.ok()) return Response::Failure(request.error());
        auto conn = pool_.Acquire();
        Transaction tx(*conn, Transaction::Kind::Read);
        ServiceError error;
        auto account = Authenticate(*conn, ticket, error);
        if (!account) return Response::Failure(error);

        Json result;
        auto& inventory = result["Inventory"] = Json::array();
        {
            auto q = conn->Prepare("SELECT instance_id, item_id, catalog_version FROM item_instances "
                                   "WHERE account_id = ? ORDER BY seq");
            q.Bind(1, account->rowId);
            while (q.Step()) {
                Json item;
                item["ItemInstanceId"] = q.Text(0);
                item["ItemId"] = q.Text(1);
                item["CatalogVersion"] = q.Text(2);
                const CatalogItem* known = title_.FindItem(q.Text(1));
                item["DisplayName"] = known ? known->displayName : std::string();
                inventory.push_back(std::move(item));
            }
        }
        auto& wallet = result["VirtualCurrency"] = Json::object();
        for (const auto& currency : title_.currencies) {
            auto q = conn->Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
            q.Bind(1, account->rowId).Bind(2, currency.code);
            wallet[currency.code] = q.Step() ? q.Int(0) : 0;
        }
        tx.Commit();
        return Response::Success(Dump(result));
    }

    Response GetCatalogItems(std::string_view requestJson, std::string_view ticket)
    {
        RequestReader request(requestJson);
        const std::string version = request.String("CatalogVersion", false);
        if (!request.ok()) return Response::Failure(request.error());
        {
            auto conn = pool_.Acquire();
            ServiceError error;
            if (!Authenticate(*conn, ticket, error)) return Response::Failure(error);
        }
        if (!version.empty() && version != title_.catalogVersion)
            return Response::Failure(Error(BackendErrorCode::InvalidRequest, "The request is not valid")
                                         .AddDetail("CatalogVersion", "names no catalog of this title"));

        Json result;
        auto& catalog = result["Catalog"] = Json::array();
        for (const auto& item : title_.items) {
            Json j;
            j["ItemId"] = item.itemId;
            j["CatalogVersion"] = title_.catalogVersion;
            j["DisplayName"] = item.displayName;
            j["Tags"] = item.tags;
            auto& prices = j["VirtualCurrencyPrices"] = Json::object();
            for (const auto& [code, amount] : item.prices) prices[code] = amount;
            if (item.bundle) {
                auto& bundle = j["Bundle"] = Json::object();
                if (item.bundle->bundledCurrencies) {
                    auto& granted = bundle["BundledVirtualCurrencies"] = Json::object();
                    for (const auto& [code, amount] : *item.bundle->bundledCurrencies) granted[code] = amount;
                }
            }
            catalog.push_back(std::move(j));
        }
        return Response::Success(Dump(result));
    }

    // Adds one instance of the item and its bundled currencies; part of the caller's transaction.
    Json Grant(Connection& conn, const Account& account, const CatalogItem& item, std::int64_t now)
    {
        const std::string instanceId = RandomHex(kInstanceIdBytes);
        conn.Prepare("INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) "
                     "VALUES (?, ?, ?, ?, ?)")
            .Bind(1, instanceId)
            .Bind(2, account.rowId)
            .Bind(3, item.itemId)
            .Bind(4, title_.catalogVersion)
            .Bind(5, now)
            .Run();
        if (item.bundle && item.bundle->bundledCurrencies) {
            for (const auto& [code, amount] : *item.bundle->bundledCurrencies)
                conn.Prepare("INSERT INTO balances (account_id, currency, amount) VALUES (?, ?, ?) "
                             "ON CONFLICT (account_id, currency) DO UPDATE SET amount = amount + excluded.amount")
                    .Bind(1, account.rowId)
                    .Bind(2, code)
                    .Bind(3, static_cast<std::int64_t>(amount))
                    .Run();
        }
        Json granted;
        granted["ItemId"] = item.itemId;
        granted["ItemInstanceId"] = instanceId;
        granted["DisplayName"] = item.displayName;
        return granted;
    }

    Response PurchaseItem(std::string_view requestJson, std::string_view ticket)
    {
        RequestReader request(requestJson);
        const std::string itemId = request.String("ItemId", true);
        const std::string currency = request.String("VirtualCurrency", true);
        const auto price = request.Int("Price", std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max(), true);
        std::string version = request.String("CatalogVersion", false);
        if (!request.ok()) return Response::Failure(request.error());
        if (version.empty()) version = title_.catalogVersion;

        auto conn = pool_.Acquire();
        Transaction tx(*conn, Transaction::Kind::Write);
        ServiceError error;
        auto account = Authenticate(*conn, ticket, error);
        if (!account) return Response::Failure(error);

        const CatalogItem* item = version == title_.catalogVersion ? title_.FindItem(itemId) : nullptr;
        if (!item)
            return Response::Failure(
                Error(BackendErrorCode::ItemNotFound, "Item " + itemId + " is not in catalog version " + version));
        if (!title_.FindCurrency(currency))
            return Response::Failure(
                Error(BackendErrorCode::WrongVirtualCurrency, currency + " is not a virtual currency of this game"));
        const auto catalogPrice = item->PriceIn(currency);
        if (!catalogPrice)
            return Response::Failure(
                Error(BackendErrorCode::WrongVirtualCurrency, "Item " + itemId + " is not sold for " + currency));
        if (*price != static_cast<std::int64_t>(*catalogPrice))
            return Response::Failure(Error(BackendErrorCode::WrongPrice,
                                           "Item " + itemId + " costs " + std::to_string(*catalogPrice) + " "
                                               + currency + ", not " + std::to_string(*price)));

        std::int64_t balance = 0;
        {
            auto q = conn->Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
            q.Bind(1, account->rowId).Bind(2, currency);
            if (q.Step()) balance = q.Int(0);
        }
        if (balance < *price)
            return Response::Failure(Error(BackendErrorCode::InsufficientFunds,
                                           "The balance of " + currency + " is " + std::to_string(balance)
                                               + ", less than the price " + std::to_string(*price)));
        if (*price > 0) {
            auto q = conn->Prepare("UPDATE balances SET amount = amount - ? WHERE account_id = ? AND currency = ?");
            q.Bind(1, *price).Bind(2, account->rowId).Bind(3, currency).Run();
        }
        Json result;
        result["Items"] = Json::array({Grant(*conn, *account, *item, NowMs())});
        tx.Commit();
        return Response::Success(Dump(result));
    }

    // Grants a verified store purchase once; a replay by the same account changes nothing.
    Response Fulfil(const VerifiedPurchase& purchase, std::string_view ticket)
    {
        const CatalogItem* item = title_.FindItem(purchase.productId);
        if (!item)
            return Response::Failure(
                Error(BackendErrorCode::InvalidReceipt, "Product " + purchase.productId + " is not in the catalog"));
        if (item->prices.empty() || item->prices.front().first != kRealMoney)
            return Response::Failure(
                Error(BackendErrorCode::InvalidReceipt, "Product " + purchase.productId + " is not sold for real money"));

        auto conn = pool_.Acquire();
        Transaction tx(*conn, Transaction::Kind::Write);
        ServiceError error;
        auto account = Authenticate(*conn, ticket, error);
        if (!account) return Response::Failure(error);

        Json result;
        auto& items = result["Items"] = Json::array();
        {
            auto q = conn->Prepare("SELECT account_id FROM store_receipts WHERE store = ? AND transaction_id = ?");
            q.Bind(1, purchase.store).Bind(2, purchase.transactionId);
            if (q.Step()) {
                if (q.Int(0) != account->rowId)
                    return Response::Failure(Error(BackendErrorCode::ReceiptAlreadyUsed,
                                                   "This store transaction was already granted to another player"));
                result["AlreadyGranted"] = true;
                return Response::Success(Dump(result));
            }
        }
        const std::int64_t now = NowMs();
        conn->Prepare("INSERT INTO store_receipts (store, transaction_id, account_id, product_id, granted_at) "
                      "VALUES (?, ?, ?, ?, ?)")
            .Bind(1, purchase.store)
            .Bind(2, purchase.transactionId)
            .Bind(3, account->rowId)
            .Bind(4, purchase.productId)
            .Bind(5, now)
            .Run();
        for (std::int64_t i = 0; i < purchase.quantity; ++i) items.push_back(Grant(*conn, *account, *item, now));
        tx.Commit();
        result["AlreadyGranted"] = false;
        return Response::Success(Dump(result));
    }

    static Response Refuse(std::string message) { return Response::Failure(Error(BackendErrorCode::InvalidReceipt, std::move(message))); }

    Response ValidateGooglePlayPurchase(std::string_view requestJson, std::string_view ticket)
    {
        RequestReader request(requestJson);
        request.String("CurrencyCode", false);
        request.Int("PurchasePrice", 0, std::numeric_limits<std::uint32_t>::max(), false);
        const std::string receiptJson = request.String("ReceiptJson", true);
        const std::string signatureText = request.String("Signature", true);
        if (!request.ok()) return Response::Failure(request.error());
        {
            // A caller without a session learns nothing about receipts.
            auto conn = pool_.Acquire();
            ServiceError error;
            if (!Authenticate(*conn, ticket, error)) return Response::Failure(error);
        }

        const auto signature = crypto::Base64Decode(signatureText);
        if (!signature) return Refuse("The receipt signature is not valid base64");
        if (!crypto::VerifyRsaSha256(*googleKey_, receiptJson, *signature))
            return Refuse("The receipt signature does not match the receipt");
        const auto data = ParseObject(receiptJson);
        if (!data) return Refuse("The receipt is not a JSON object");

        ReceiptFields fields(*data);
        VerifiedPurchase purchase;
        purchase.store = kGooglePlayStore;
        purchase.transactionId = fields.String("orderId");
        const std::string packageName = fields.String("packageName");
        purchase.productId = fields.String("productId");
        fields.Int("purchaseTime");
        const std::int64_t state = fields.Int("purchaseState");
        fields.String("purchaseToken");
        if (!fields.ok()) return Response::Failure(fields.error());
        if (packageName != settings_.packageName)
            return Refuse("The receipt is for the package " + packageName + ", not for this game");
        if (state != 0) return Refuse("The purchase is not completed (purchase state " + std::to_string(state) + ")");
        return Fulfil(purchase, ticket);
    }

    Response ValidateIOSReceipt(std::string_view requestJson, std::string_view ticket)
    {
        RequestReader request(requestJson);
        const std::string receiptData = request.String("ReceiptData", true);
        request.String("CurrencyCode", false);
        request.Int("PurchasePrice", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                    false);
        if (!request.ok()) return Response::Failure(request.error());
        {
            auto conn = pool_.Acquire();
            ServiceError error;
            if (!Authenticate(*conn, ticket, error)) return Response::Failure(error);
        }

        const auto decoded = crypto::Base64Decode(receiptData);
        if (!decoded) return Refuse("The receipt data is not valid base64");
        const auto document = ParseObject(*decoded);
        if (!document) return Refuse("The receipt data is not a JSON document");
        const auto receipt = document->find("receipt");
        const auto signatureText = document->find("signature");
        if (receipt == document->end() || !receipt->is_string() || signatureText == document->end()
            || !signatureText->is_string())
            return Refuse("The receipt data lacks its receipt or signature");
        const std::string receiptText = receipt->get<std::string>();
        const auto signature = crypto::Base64Decode(signatureText->get<std::string>());
        if (!signature) return Refuse("The receipt signature is not valid base64");
        if (!crypto::VerifyRsaSha256(*appleKey_, receiptText, *signature))
            return Refuse("The receipt signature does not match the receipt");
        const auto data = ParseObject(receiptText);
        if (!data) return Refuse("The receipt is not a JSON object");

        ReceiptFields fields(*data);
        VerifiedPurchase purchase;
        purchase.store = kAppStore;
        purchase.transactionId = fields.String("transaction_id");
        purchase.productId = fields.String("product_id");
        const std::string bundleId = fields.String("bundle_id");
        fields.Int("purchase_date_ms");
        purchase.quantity = fields.Int("quantity", 1);
        if (!fields.ok()) return Response::Failure(fields.error());
        if (bundleId != settings_.packageName)
            return Refuse("The receipt is for the bundle " + bundleId + ", not for this game");
        if (purchase.quantity < 1 || purchase.quantity > kMaxReceiptQuantity)
            return Refuse("The receipt's quantity " + std::to_string(purchase.quantity) + " is out of range");
        return Fulfil(purchase, ticket);
    }

    const ServiceSettings settings_;
    const TitleData title_;
    const crypto::PublicKey googleKey_;
    const crypto::PublicKey appleKey_;
    db::ConnectionPool pool_;
};

} // namespace

std::unique_ptr<Service> Service::Create(const ServiceSettings& settings, std::string* error)
{
    std::string why;
    auto title = LoadTitleData(settings.titleFile, &why);
    if (!title) {
        if (error) *error = "the title data cannot be used: " + why;
        return nullptr;
    }
    auto googleKey = crypto::LoadRsaPublicKey(settings.googlePlayPublicKeyFile.string(), &why);
    if (!googleKey) {
        if (error) *error = "the Google Play key cannot be used: " + why;
        return nullptr;
    }
    auto appleKey = crypto::LoadRsaPublicKey(settings.appStorePublicKeyFile.string(), &why);
    if (!appleKey) {
        if (error) *error = "the App Store key cannot be used: " + why;
        return nullptr;
    }
    if (settings.packageName.empty()) {
        if (error) *error = "no package name is set for receipts";
        return nullptr;
    }
    try {
        auto service = std::make_unique<ServiceImpl>(settings, std::move(*title), std::move(googleKey), std::move(appleKey));
        service->CreateSchema();
        return service;
    } catch (const std::exception& e) {
        if (error) *error = std::string("the database cannot be used: ") + e.what();
        return nullptr;
    }
}

} // namespace backend
