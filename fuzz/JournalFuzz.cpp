// The store's journal of unfinished transactions, read back from whatever a crash or a disk
// left in its file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "store/TransactionJournal.h"

// Writes each input out as the whole journal file, loads it through a fresh journal, and removes
// the first entry when loading yields any.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once per process; the process id in the name keeps fuzzers running side by side off
    // each other's file.
    static const std::filesystem::path directory = [] {
        auto dir = std::filesystem::temp_directory_path() / ("zephon-journal-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    const auto file = directory / store::TransactionJournal::kFileName;
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    store::TransactionJournal journal(directory);
    std::string error;
    if (journal.Load(error) && !journal.entries().empty()) journal.Remove(journal.entries().front().transactionId, error);
    // With an error code, a failed removal does not throw and end the run.
    std::error_code ec;
    std::filesystem::remove(file.string() + ".bad", ec);
    return 0;
}
