// The sandbox's own product list (its store console): what it sells, at what price.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/Decimal.h"

namespace store {

struct SandboxProduct {
    std::string id; // the store-specific id the app registers
    std::string title;
    std::string description;
    Decimal price;
};

struct SandboxProductList {
    std::string currency; // ISO 4217 code, "USD"
    std::vector<SandboxProduct> products;

    const SandboxProduct* Find(const std::string& id) const;

    // Reads {"currency": "USD", "products": [{"id", "title", "price": "1.99", "description"?}]}.
    // Prices are decimal texts so they stay exact. nullopt with a reason in error when the file
    // is missing or malformed; nothing is half-read.
    static std::optional<SandboxProductList> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<SandboxProductList> Parse(const std::string& text, std::string& error);
};

// Symbol and amount for the common codes ("$1.99"), else code and amount ("JPY 120").
std::string FormatLocalizedPrice(const std::string& currency, const Decimal& price);

} // namespace store
