// Every library, program, test program, fuzz target and benchmark lists its sources by name, so
// a source file that is in no list is never compiled and its code (or its tests) silently
// missing: each one must stand in the list of the nearest CMakeLists.txt above it, written from
// that folder. No list is made by globbing a folder, which would take in whatever lies there.
#include <filesystem>
#include <fstream>
#include <regex>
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

// The project's parts that hold code: what ships, its tests, fuzz targets and benchmarks.
constexpr const char* kParts[] = {"protocol", "engine", "combat_rules", "game", "platform", "player",
                                  "backend",  "tools",  "tests",        "fuzz", "bench"};

// Every file below the parts whose name passes `wanted`, leaving out installed packages.
template <typename Wanted>
std::vector<fs::path> FilesOfTheParts(const fs::path& root, Wanted wanted)
{
    std::vector<fs::path> files;
    for (const char* part : kParts) {
        for (auto it = fs::recursive_directory_iterator(root / part); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "node_modules") {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && wanted(it->path())) files.push_back(it->path());
        }
    }
    return files;
}

TEST(SourceLists, EverySourceFileIsInTheListOfTheFolderThatBuildsIt)
{
    const fs::path root = ZEPHON_SOURCE_DIR;
    std::vector<std::string> missing;
    for (const fs::path& source : FilesOfTheParts(root, [](const fs::path& p) { return p.extension() == ".cpp"; })) {
        const fs::path folder = BuildingFolder(root, source);
        const std::string name = fs::relative(source, folder).generic_string();
        if (!Lists(ReadAll(folder / "CMakeLists.txt"), name))
            missing.push_back(fs::relative(source, root).generic_string() + " (not in "
                              + fs::relative(folder / "CMakeLists.txt", root).generic_string() + ")");
    }
    EXPECT_TRUE(missing.empty()) << "sources in no list:\n" << ::testing::PrintToString(missing);
}

// Whether a CMake file makes a list by globbing (file(GLOB ...) or file(GLOB_RECURSE ...)).
bool Globs(const std::string& cmake)
{
    static const std::regex glob(R"(file\s*\(\s*GLOB)", std::regex::icase);
    return std::regex_search(cmake, glob);
}

TEST(SourceLists, NoBuildFileGlobsAFolder)
{
    const fs::path root = ZEPHON_SOURCE_DIR;
    std::vector<fs::path> buildFiles = FilesOfTheParts(root, [](const fs::path& p) { return p.filename() == "CMakeLists.txt"; });
    buildFiles.push_back(root / "CMakeLists.txt");
    std::vector<std::string> globbing;
    for (const fs::path& file : buildFiles)
        if (Globs(ReadAll(file))) globbing.push_back(fs::relative(file, root).generic_string());
    EXPECT_TRUE(globbing.empty()) << "lists made by globbing:\n" << ::testing::PrintToString(globbing);
}

TEST(SourceLists, ANameCountsOnlyAsAWholeEntry)
{
    EXPECT_TRUE(Lists("set(X\n  src/A.cpp\n  src/B.cpp)", "src/B.cpp"));
    EXPECT_TRUE(Lists("add_library(x STATIC src/A.cpp src/B.cpp)", "src/A.cpp"));
    EXPECT_FALSE(Lists("set(X\n  lib/src/A.cpp)", "src/A.cpp")); // not a part of another path
    EXPECT_FALSE(Lists("set(X\n  src/AB.cpp)", "src/A.cpp"));
}

TEST(SourceLists, AGlobIsSeenHoweverItIsWritten)
{
    EXPECT_TRUE(Globs("file(GLOB_RECURSE X CONFIGURE_DEPENDS *.cpp)"));
    EXPECT_TRUE(Globs("file (glob X *.cpp)"));
    EXPECT_FALSE(Globs("# sources are listed by name, never globbed\nset(X a.cpp)"));
}

} // namespace
