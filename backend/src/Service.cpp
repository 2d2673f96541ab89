// The service: dispatches each call to its operation, and turns any failure below into an error
// answer. Each call takes a connection of its own from the pool, so calls on different threads run
// side by side; every change to a wallet or an inventory happens inside one write transaction, so
// concurrent calls on one account are serialised.
#include "backend/Service.h"

#include "JsonDocument.h"
#include "RaceRetry.h"
#include "ServiceContext.h"
#include "ServiceInternals.h"
#include "ops/Operations.h"
#include "storage/Migrations.h"

namespace backend {
namespace {

// How long a readiness probe may take to reach the database: a balancer's check gives up after a
// few seconds, and a probe slower than that is a failed one.
constexpr int kReadinessDeadlineMs = 2000;

class ServiceImpl final : public Service {
public:
    ServiceImpl(ServiceSettings settings, TitleData title, crypto::PublicKey googleKey, crypto::PublicKey appleKey,
                db::DatabaseTarget database)
        : ctx_(std::move(settings), std::move(title), std::move(googleKey), std::move(appleKey), std::move(database))
    {
        AddSignInOperations(operations_);
        AddInventoryOperations(operations_);
        AddVirtualPurchaseOperations(operations_);
        AddStoreReceiptOperations(operations_);
        AddStoreNotificationOperations(operations_);
        AddAccountOperations(operations_);
        AddMatchOperations(operations_);
        AddVersusOperations(operations_);
        AddDisplayNameOperations(operations_);
        AddLeaderboardOperations(operations_);
    }

    void MigrateSchema()
    {
        RetryingRaces([&] {
            const db::MigrationSettings settings{ctx_.settings.productionTitleId};
            if (ctx_.pool.engine() == db::Engine::Postgresql) {
                // Without the statement deadline: a step over a large table may take its time.
                auto conn = ctx_.pool.OpenUnpooled(ctx_.settings.busyTimeoutMs, 0);
                db::ApplyMigrations(*conn, db::Migrations(), settings);
                return;
            }
            auto conn = ctx_.pool.Acquire();
            db::ApplyMigrations(*conn, db::Migrations(), settings);
        });
    }

    const TitleData& title() const override { return ctx_.title; }
    ServiceContext& context() { return ctx_; }

    std::vector<std::string> OperationNames() const override
    {
        std::vector<std::string> names;
        for (const auto& [name, handler] : operations_) names.push_back(name);
        return names;
    }

    // On a connection of its own: a pooled one the database dropped while idle would fail this
    // probe once for every such connection, and a balancer would count the server down for it.
    bool Ready() override
    {
        try {
            if (ctx_.pool.sharesOneConnection()) {
                auto conn = ctx_.pool.Acquire();
                return conn->Prepare("SELECT 1").Step();
            }
            auto conn = ctx_.pool.OpenUnpooled(kReadinessDeadlineMs, kReadinessDeadlineMs);
            return conn->Prepare("SELECT 1").Step();
        } catch (const std::exception&) {
            return false;
        }
    }

    PoolUse DatabasePoolUse() override
    {
        const auto use = ctx_.pool.usage();
        return PoolUse{use.inUse, use.open, use.max};
    }

    using Service::Handle;
    Response Handle(std::string_view operation, std::string_view requestJson, std::string_view sessionTicket,
                    const CallOrigin& origin) override
    {
        const Caller caller{sessionTicket, std::string(origin.titleId.empty() ? ctx_.settings.productionTitleId : origin.titleId),
                            origin.clientAddress};
        try {
            const auto found = operations_.find(operation);
            if (found == operations_.end())
                return Response::Failure(Error(BackendErrorCode::InvalidRequest, "Unknown operation")
                                             .AddDetail("operation", ShortText(operation)));
            return RetryingRaces([&] { return found->second(ctx_, requestJson, caller); });
        } catch (const db::DatabaseError& e) {
            if (e.unavailable())
                return Response::Failure(Error(BackendErrorCode::ServiceUnavailable, "The service is unavailable; try again later"));
            if (e.retryable())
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
    ServiceContext ctx_;
    OperationTable operations_;
};

} // namespace

ServiceContext& ContextOf(Service& service) { return static_cast<ServiceImpl&>(service).context(); }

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
    // One file for both stores (the sandbox's) is read once.
    auto appleKey = settings.appStorePublicKeyFile == settings.googlePlayPublicKeyFile
        ? crypto::ShareKey(googleKey)
        : crypto::LoadRsaPublicKey(settings.appStorePublicKeyFile.string(), &why);
    if (!appleKey) {
        if (error) *error = "the App Store key cannot be used: " + why;
        return nullptr;
    }
    if (settings.packageName.empty()) {
        if (error) *error = "no package name is set for receipts";
        return nullptr;
    }
    auto database = db::ParseDatabaseUrl(settings.databaseUrl, &why);
    if (!database) {
        if (error) *error = why;
        return nullptr;
    }
    try {
        auto service = std::make_unique<ServiceImpl>(settings, std::move(*title), std::move(googleKey), std::move(appleKey),
                                                     std::move(*database));
        service->MigrateSchema();
        // One listening connection per server hears every server's changes (PostgreSQL).
        auto& ctx = service->context();
        ctx.feed->StartListening(ctx.databaseTarget, settings.busyTimeoutMs);
        return service;
    } catch (const std::exception& e) {
        if (error) *error = std::string("the database cannot be used: ") + e.what();
        return nullptr;
    }
}

} // namespace backend
