// Reading and checking the sandbox product list.
#include "store/SandboxProductList.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace store {
namespace {

// Reads the sandbox's product list from JSON, checks it strictly and formats its prices for
// display. Load reads the file and passes the text to Parse, which stops at the first fault and
// names the product by its zero-based position. One bad entry rejects the whole list, so callers
// never see part of one.
bool IsCurrencyCode(const std::string& code)
{
    if (code.size() != 3) return false;
    for (char c : code)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// Keeps two cases apart: an absent key gives an empty text, while a value of another type gives
// nullopt and sets error.
std::optional<std::string> OptionalText(const nlohmann::json& entry, const char* key, std::string& error, std::size_t index)
{
    auto it = entry.find(key);
    if (it == entry.end()) return std::string();
    if (!it->is_string()) {
        error = "product " + std::to_string(index) + ": \"" + key + "\" must be a text";
        return std::nullopt;
    }
    return it->get<std::string>();
}

} // namespace

const SandboxProduct* SandboxProductList::Find(const std::string& id) const
{
    // The pointer goes into products, so it holds only while the list lives and is not changed.
    for (const auto& p : products)
        if (p.id == id) return &p;
    return nullptr;
}

std::optional<SandboxProductList> SandboxProductList::Load(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto list = Parse(text.str(), error);
    // Parse knows nothing of the file, so its name is put in front here.
    if (!list) error = file.string() + ": " + error;
    return list;
}

std::optional<SandboxProductList> SandboxProductList::Parse(const std::string& text, std::string& error)
{
    // With exceptions off, malformed text yields a discarded value, which the next check turns
    // into an error.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the document must be an object";
        return std::nullopt;
    }
    SandboxProductList list;
    auto currency = doc.find("currency");
    if (currency == doc.end() || !currency->is_string() || !IsCurrencyCode(currency->get<std::string>())) {
        error = "\"currency\" must be a three-letter upper-case code";
        return std::nullopt;
    }
    list.currency = currency->get<std::string>();
    auto products = doc.find("products");
    if (products == doc.end() || !products->is_array()) {
        error = "\"products\" must be an array";
        return std::nullopt;
    }
    std::set<std::string> seen;
    std::size_t index = 0;
    for (const auto& entry : *products) {
        const std::string where = "product " + std::to_string(index);
        if (!entry.is_object()) {
            error = where + " must be an object";
            return std::nullopt;
        }
        auto id = entry.find("id");
        if (id == entry.end() || !id->is_string() || id->get<std::string>().empty()) {
            error = where + ": \"id\" must be a non-empty text";
            return std::nullopt;
        }
        SandboxProduct product;
        product.id = id->get<std::string>();
        // Find returns the first match, so a second entry with the same id could never be reached.
        if (!seen.insert(product.id).second) {
            error = where + ": id \"" + product.id + "\" appears twice";
            return std::nullopt;
        }
        auto price = entry.find("price");
        std::optional<Decimal> value;
        // Only a text is accepted: a JSON number could lose exactness as binary floating point. A
        // number or a missing price leaves value empty and fails below.
        if (price != entry.end() && price->is_string()) value = Decimal::Parse(price->get<std::string>());
        if (!value || *value < Decimal()) {
            error = where + " (" + product.id + "): \"price\" must be a non-negative decimal text such as \"0.99\"";
            return std::nullopt;
        }
        product.price = *value;
        auto title = OptionalText(entry, "title", error, index);
        auto description = OptionalText(entry, "description", error, index);
        if (!title || !description) return std::nullopt;
        // A missing or empty title falls back to the id, so a product always has something to
        // show.
        product.title = title->empty() ? product.id : *title;
        product.description = *description;
        list.products.push_back(std::move(product));
        ++index;
    }
    return list;
}

// Known currencies get their sign in front, such as "$0.99"; others get the code and a space, such
// as "JPY 120".
std::string FormatLocalizedPrice(const std::string& currency, const Decimal& price)
{
    if (currency == "USD") return "$" + price.ToString();
    // The pound sign, and below it the euro sign, as UTF-8 bytes.
    if (currency == "GBP") return "\xC2\xA3" + price.ToString();
    if (currency == "EUR") return "\xE2\x82\xAC" + price.ToString();
    return currency + " " + price.ToString();
}

} // namespace store
