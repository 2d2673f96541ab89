// The purchases a store has been paid for and its app has not yet finished, kept on disk so that
// they are offered again after a restart. Written whole to a temp file, flushed to the disk,
// renamed over the old one and the folder flushed, so a crash or power loss leaves either the old
// list or the new one. Safe to use from several threads: a policy may approve on its own thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "store/AppStore.h"

namespace store {

struct UnfinishedTransaction {
    AppStore appStore = AppStore::GooglePlay;
    std::string productId;
    std::string transactionId;
    std::string receipt;
    // When it was paid, in the store's time (ms since the epoch): the acknowledgement deadline runs from here.
    std::int64_t paidAtMs = 0;
};

class TransactionJournal final {
public:
    static constexpr const char* kFileName = "unfinished_transactions.json";

    explicit TransactionJournal(std::filesystem::path directory);

    // Reads the file; a missing file is an empty journal. A malformed one is moved aside (to
    // "<name>.bad") so nothing is lost, and the journal starts empty; false with a reason in error.
    bool Load(std::string& error);
    // False with a reason in error when the file could not be written; the entries stay in memory.
    bool Add(UnfinishedTransaction transaction, std::string& error);
    // Removes the entry with that transaction id; false when there was none (error stays empty)
    // or writing failed (error says why).
    bool Remove(const std::string& transactionId, std::string& error);

    // A snapshot: another thread may add to the journal meanwhile.
    std::vector<UnfinishedTransaction> entries() const;
    bool HasProduct(AppStore store, const std::string& productId) const;
    bool HasTransaction(const std::string& transactionId) const;
    const std::filesystem::path& file() const { return file_; }

private:
    // Writes entries_; the caller holds mutex_.
    bool Save(std::string& error) const;

    mutable std::mutex mutex_;
    std::filesystem::path directory_;
    std::filesystem::path file_;
    std::vector<UnfinishedTransaction> entries_;
};

} // namespace store
