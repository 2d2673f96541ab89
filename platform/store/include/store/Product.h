// One product as the store sees it: definition, metadata and the receipt of its latest purchase.
#pragma once

#include <string>

#include "store/ProductDefinition.h"
#include "store/ProductMetadata.h"

namespace store {

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    // False for a registered product the store does not sell.
    bool availableToPurchase = false;
    // The unified receipt JSON of the latest purchase: {"Store", "TransactionID", "Payload"}.
    std::string receipt;
    std::string transactionID;
    bool hasReceipt = false;
};

} // namespace store
