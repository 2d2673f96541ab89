// Unfinished transactions on disk.
#include "store/TransactionJournal.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace store {
namespace {

// Keeps the unfinished transactions in memory and mirrors the whole list to one JSON file. Load
// replaces the list from disk, Add and Remove change it and rewrite the file through Save, and the
// queries read memory alone. Load has to come before the first change, or that change would
// overwrite the entries still on disk. The methods that callers use on the list hold mutex_
// throughout, disk work included.
constexpr int kFormatVersion = 1;

std::optional<AppStore> ParseStore(const std::string& name)
{
    if (name == AppStoreName(AppStore::GooglePlay)) return AppStore::GooglePlay;
    if (name == AppStoreName(AppStore::AppleAppStore)) return AppStore::AppleAppStore;
    return std::nullopt;
}

// All or nothing: one bad entry rejects the whole text, so a caller never gets a shortened list
// that looks complete.
std::optional<std::vector<UnfinishedTransaction>> ParseEntries(const std::string& text, std::string& error)
{
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto list = doc.find("transactions");
    if (list == doc.end() || !list->is_array()) {
        error = "\"transactions\" must be an array";
        return std::nullopt;
    }
    std::vector<UnfinishedTransaction> entries;
    for (const auto& item : *list) {
        // Returns a pointer into doc rather than a copy, valid while doc lives; null means the
        // item is no object, or the key is absent or not a string.
        auto text = [&](const char* key) -> const std::string* {
            if (!item.is_object()) return nullptr;
            auto it = item.find(key);
            return it != item.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
        };
        const std::string* store = text("store");
        const std::string* product = text("productId");
        const std::string* transaction = text("transactionId");
        const std::string* receipt = text("receipt");
        std::optional<AppStore> parsedStore = store ? ParseStore(*store) : std::nullopt;
        // Only the transaction id must be non-empty, as Remove and HasTransaction look entries up
        // by it.
        if (!parsedStore || !product || !transaction || !receipt || transaction->empty()) {
            error = "an entry lacks its store, productId, transactionId or receipt";
            return std::nullopt;
        }
        // Journals written before purchases kept their store time have none: 0, the epoch.
        const auto paid = item.find("paidAtMs");
        const std::int64_t paidAtMs = paid != item.end() && paid->is_number_integer() ? paid->get<std::int64_t>() : 0;
        entries.push_back({*parsedStore, *product, *transaction, *receipt, paidAtMs});
    }
    return entries;
}

} // namespace

// file_ is built from the member because the parameter has been moved from by then, so directory_
// must stay declared before file_ in the class.
TransactionJournal::TransactionJournal(std::filesystem::path directory)
    : directory_(std::move(directory))
    , file_(directory_ / kFileName)
{
}

bool TransactionJournal::Load(std::string& error)
{
    std::lock_guard lock(mutex_);
    // Cleared first, so a failed load leaves an empty list and not the previous one.
    entries_.clear();
    std::error_code ec;
    // No file yet is a normal start with an empty journal.
    if (!std::filesystem::exists(file_, ec)) return true;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        error = "cannot read " + file_.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::string why;
    auto entries = ParseEntries(text.str(), why);
    if (!entries) {
        std::filesystem::path aside = file_;
        // Appends to the full file name. Moving the malformed file away keeps its text from being
        // overwritten by the next Save.
        aside += ".bad";
        std::filesystem::rename(file_, aside, ec);
        error = file_.string() + " is malformed (" + why + ")" + (ec ? "; it could not be moved aside" : "; kept as " + aside.string());
        return false;
    }
    entries_ = std::move(*entries);
    return true;
}

// The entry joins the list before the write and stays there if Save fails, so false means it is
// not confirmed on disk, not that it was refused. Duplicate ids are not checked.
bool TransactionJournal::Add(UnfinishedTransaction transaction, std::string& error)
{
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(transaction));
    return Save(error);
}

// Drops the first entry with this id. An unknown id returns false with error untouched, while a
// failed write returns false with error set and the entry already gone from memory.
bool TransactionJournal::Remove(const std::string& transactionId, std::string& error)
{
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const UnfinishedTransaction& t) { return t.transactionId == transactionId; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return Save(error);
}

// Returns a copy, so the caller can walk it without the lock while others change the journal.
std::vector<UnfinishedTransaction> TransactionJournal::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

bool TransactionJournal::HasTransaction(const std::string& transactionId) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const UnfinishedTransaction& t) { return t.transactionId == transactionId; });
}

bool TransactionJournal::HasProduct(AppStore store, const std::string& productId) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const UnfinishedTransaction& t) { return t.appStore == store && t.productId == productId; });
}

// Takes no lock itself: Add and Remove call it with mutex_ held. The new text goes to a temporary
// file that then replaces the old one, so a crash midway leaves the earlier journal whole.
bool TransactionJournal::Save(std::string& error) const
{
    nlohmann::ordered_json doc;
    doc["version"] = kFormatVersion;
    doc["transactions"] = nlohmann::ordered_json::array();
    for (const auto& t : entries_) {
        doc["transactions"].push_back({{"store", AppStoreName(t.appStore)}, {"productId", t.productId}, {"transactionId", t.transactionId}, {"receipt", t.receipt}, {"paidAtMs", t.paidAtMs}});
    }
    // Invalid UTF-8 is written as replacement characters; the default handler would throw here.
    const std::string text = doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) {
        error = "cannot create " + directory_.string() + ": " + ec.message();
        return false;
    }
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // swaps the file in one step.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = "cannot write " + temp.string();
        return false;
    }
    // The order matters: fflush hands the buffered bytes to the system, then fsync forces them to
    // the disk, all before the rename makes them the journal.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    // Closed even after a failed write, so the handle does not leak; a failed close counts as a
    // failed write.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + temp.string();
        return false;
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot replace " + file_.string() + ": " + ec.message();
        return false;
    }
    // The rename itself lives in the folder: flush it too, or a power loss may bring back the old list.
    const int folder = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0) ::close(folder);
    // The new file is already in place here, so false means only that the swap may not survive a
    // power loss.
    if (!synced) {
        error = "cannot flush the folder " + directory_.string();
        return false;
    }
    return true;
}

} // namespace store
