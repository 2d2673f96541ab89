// The backend's receipt readers behind their signature checks: the fuzzed bytes are the purchase
// data a store signs, signed here with the sandbox store's test key so they reach the readers.
// The first byte picks the store. The game's own receipt records read the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzService.h"
#include "game/web/GooglePurchase.h"
#include "game/web/IOSPurchase.h"
#include "store/Base64.h"
#include "store/ReceiptSigner.h"

namespace {

struct Rig {
    fuzz::SignedInService backend = fuzz::MakeSignedInService();
    std::unique_ptr<store::ReceiptSigner> signer;
    Rig()
    {
        std::string error;
        signer = store::ReceiptSigner::Load(fuzz::kContent / "keys/sandbox-store-private.pem", error);
        if (!signer) std::abort();
    }
};

std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    if (size == 0) return 0;
    const bool google = data[0] % 2 == 0;
    const std::string purchase(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto signature = rig.signer->SignBase64(purchase);
    if (!signature) return 0;
    if (google) {
        const nlohmann::json request{{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", purchase}, {"Signature", *signature}};
        rig.backend.service->Handle("ValidateGooglePlayPurchase", Dump(request), rig.backend.ticket);
        const nlohmann::json payload{{"json", purchase}, {"signature", *signature}};
        const nlohmann::json receipt{{"Store", "GooglePlay"}, {"TransactionID", "GPA.1"}, {"Payload", Dump(payload)}};
        game::GooglePurchase::FromJson(Dump(receipt));
    } else {
        const nlohmann::json document{{"receipt", purchase}, {"signature", *signature}};
        const nlohmann::json request{{"ReceiptData", store::Base64Encode(Dump(document))}, {"CurrencyCode", "USD"}, {"PurchasePrice", 99}};
        rig.backend.service->Handle("ValidateIOSReceipt", Dump(request), rig.backend.ticket);
        game::IOSPurchase::FromJson(purchase);
    }
    game::GooglePurchase::FromJson(purchase);
    return 0;
}
