// Unfinished transactions survive a restart, and a damaged journal is kept aside, not lost.
#include "store/TransactionJournal.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDirectory.h"

using store::AppStore;
using store::TransactionJournal;

TEST(TransactionJournal, EntriesSurviveAReload)
{
    testsupport::TempDirectory dir;
    std::string error;
    {
        // The inner scope ends this journal before the second one opens the same folder, so what
        // the second one holds can only have come from disk. The folder "nested" does not exist
        // yet, so the journal has to cope with a missing one.
        TransactionJournal journal(dir.path() / "nested");
        ASSERT_TRUE(journal.Load(error)) << error;
        ASSERT_TRUE(journal.Add({AppStore::GooglePlay, "GEM_PACK_S", "GPA.1", "{\"receipt\":1}"}, error)) << error;
        ASSERT_TRUE(journal.Add({AppStore::AppleAppStore, "COIN_PACK_S", "2001", "r2"}, error)) << error;
        ASSERT_TRUE(journal.Remove("GPA.1", error)) << error;
        // Removing an id that is already gone returns false. Of the two entries added, only "2001"
        // is left for the reload.
        EXPECT_FALSE(journal.Remove("GPA.1", error));
    }
    TransactionJournal reread(dir.path() / "nested");
    ASSERT_TRUE(reread.Load(error)) << error;
    ASSERT_EQ(reread.entries().size(), 1u);
    EXPECT_EQ(reread.entries()[0].transactionId, "2001");
    EXPECT_EQ(reread.entries()[0].receipt, "r2");
    EXPECT_TRUE(reread.HasProduct(AppStore::AppleAppStore, "COIN_PACK_S"));
    // A product counts as held only in the store that sold it.
    EXPECT_FALSE(reread.HasProduct(AppStore::GooglePlay, "COIN_PACK_S"));
    EXPECT_FALSE(std::filesystem::exists(reread.file().string() + ".tmp"));
}

TEST(TransactionJournal, DamagedFileIsMovedAsideAndTheJournalStartsEmpty)
{
    testsupport::TempDirectory dir;
    const auto file = dir.path() / TransactionJournal::kFileName;
    // Text cut off midway, valid JSON with an unknown store name, and an array where an object
    // belongs must all fail alike.
    for (const char* damaged : {"{\"transactions\": [", "{\"transactions\": [{\"store\": \"Nowhere\"}]}", "[1, 2]"}) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(file) << damaged;
        TransactionJournal journal(dir.path());
        std::string error;
        EXPECT_FALSE(journal.Load(error)) << damaged;
        EXPECT_NE(error.find("malformed"), std::string::npos) << error;
        EXPECT_TRUE(journal.entries().empty());
        // Every pass shares this name, so a newer damaged file has to replace the one set aside
        // before it.
        std::ifstream aside(file.string() + ".bad");
        std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, damaged);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}
