// Every library and program lists its sources by name, so a source file that is in no list is
// never compiled and its code (or its tests) silently missing: each one must stand in the list
// of the nearest CMakeLists.txt above it, written from that folder.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder whose CMakeLists.txt builds `source`: the nearest one above it.
fs::path BuildingFolder(const fs::path& root, fs::path source)
{
    for (fs::path folder = source.parent_path(); folder != root && !folder.empty(); folder = folder.parent_path())
        if (fs::exists(folder / "CMakeLists.txt")) return folder;
    return root;
}

// Whether `name` stands in `list` as a whole word of a source list (not inside a longer path).
bool Lists(const std::string& list, const std::string& name)
{
    for (std::size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1)) {
        const char before = at == 0 ? ' ' : list[at - 1];
        const std::size_t end = at + name.size();
        const char after = end < list.size() ? list[end] : ' ';
        const bool startsWord = before == ' ' || before == '\n' || before == '(' || before == '\t';
        const bool endsWord = after == ' ' || after == '\n' || after == ')' || after == '\t';
        if (startsWord && endsWord) return true;
    }
    return false;
}

TEST(SourceLists, EveryShippedSourceFileIsInTheListOfTheFolderThatBuildsIt)
{
    const fs::path root = ZEPHON_SOURCE_DIR;
    std::vector<std::string> missing;
    for (const char* part : {"protocol", "engine", "combat_rules", "game", "platform", "player", "backend", "tools"}) {
        for (auto it = fs::recursive_directory_iterator(root / part); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "node_modules") {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || it->path().extension() != ".cpp") continue;
            const fs::path folder = BuildingFolder(root, it->path());
            const std::string name = fs::relative(it->path(), folder).generic_string();
            if (!Lists(ReadAll(folder / "CMakeLists.txt"), name))
                missing.push_back(fs::relative(it->path(), root).generic_string() + " (not in " +
                                  fs::relative(folder / "CMakeLists.txt", root).generic_string() + ")");
        }
    }
    EXPECT_TRUE(missing.empty()) << "sources in no list:\n" << ::testing::PrintToString(missing);
}

TEST(SourceLists, ANameCountsOnlyAsAWholeEntry)
{
    EXPECT_TRUE(Lists("set(X\n  src/A.cpp\n  src/B.cpp)", "src/B.cpp"));
    EXPECT_TRUE(Lists("add_library(x STATIC src/A.cpp src/B.cpp)", "src/A.cpp"));
    EXPECT_FALSE(Lists("set(X\n  lib/src/A.cpp)", "src/A.cpp")); // not a part of another path
    EXPECT_FALSE(Lists("set(X\n  src/AB.cpp)", "src/A.cpp"));
}

} // namespace
