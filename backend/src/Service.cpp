// The service: dispatches each call to its operation, and turns any failure below into an error
// answer. Each call takes a connection of its own from the pool, so calls on different threads run
// side by side; every change to a wallet or an inventory happens inside one BEGIN IMMEDIATE
// transaction, so concurrent calls on one account are serialised.
#include "backend/Service.h"

#include "Schema.h"
#include "ServiceContext.h"
#include "ops/Operations.h"

namespace backend {
namespace {

class ServiceImpl final : public Service {
public:
    ServiceImpl(ServiceSettings settings, TitleData title, crypto::PublicKey googleKey, crypto::PublicKey appleKey)
        : ctx_(std::move(settings), std::move(title), std::move(googleKey), std::move(appleKey))
    {
        AddSignInOperations(operations_);
        AddInventoryOperations(operations_);
        AddVirtualPurchaseOperations(operations_);
        AddStoreReceiptOperations(operations_);
    }

    void CreateSchema()
    {
        auto conn = ctx_.pool.Acquire();
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        conn->Execute(kSchema);
        tx.Commit();
    }

    const TitleData& title() const override { return ctx_.title; }

    Response Handle(std::string_view operation, std::string_view requestJson, std::string_view sessionTicket) override
    {
        try {
            const auto found = operations_.find(operation);
            if (found == operations_.end())
                return Response::Failure(Error(BackendErrorCode::InvalidRequest, "Unknown operation")
                                             .AddDetail("operation", std::string(operation)));
            return found->second(ctx_, requestJson, sessionTicket);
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
    ServiceContext ctx_;
    OperationTable operations_;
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
