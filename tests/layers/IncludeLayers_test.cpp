/*
 * Checks the include rules in two steps. A table of file and include pairs first pins down what
 * IncludeProblem allows and refuses; then the source folders are walked, each quoted include is
 * put to the same function, and every problem found is reported with its file and line. The table
 * matters to the walk: a rule that wrongly allowed everything would let the walk pass without a
 * word.
 */
#include "IncludeRules.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Works on path text alone: the files named in the table are not opened and need not exist.
TEST(IncludeRules, LayersPointDownAndNobodyReachesIntoAnotherLibrarysSources)
{
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    // The verdict depends on the including file as well as the include: "backend/Service.h" is
    // allowed from the in-process transport but refused from the game and the player. An include
    // with no known first folder, such as "ModelJson.h" or "views/menu/FeedbackBoardUI.h", counts
    // as the includer's own and is allowed, unless it climbs out with "..". A "/src/" in the
    // include is refused before layers are compared, even within one part, as for the player's
    // "PrimitiveMesh.h". Files under tests are exempt from all of it.
    const Case cases[] = {
        {"game/src/views/menu/MainView.cpp", "engine/core/Engine.h", true},
        {"game/src/combat/CombatControl.cpp", "combat_rules/RoundRules.h", true},
        {"backend/src/ops/Matches.cpp", "combat_rules/MatchState.h", true},
        {"combat_rules/src/MatchState.cpp", "combat_rules/MatchState.h", true},
        {"combat_rules/src/MatchState.cpp", "engine/core/Random.h", false},
        {"combat_rules/src/MatchState.cpp", "game/common/CommonData.h", false},
        {"engine/src/Engine.cpp", "combat_rules/Move.h", false},
        {"backend/src/ops/Matches.cpp", "protocol/Operations.h", true},
        {"backend/server/src/ServiceRoutes.cpp", "protocol/Operations.h", true},
        {"platform/backend_client/src/HttpTransport.cpp", "protocol/Envelope.h", true},
        {"protocol/src/Operations.cpp", "protocol/Operations.h", true},
        {"protocol/src/Operations.cpp", "backend/Service.h", false},
        {"game/src/web/UserWebManager.cpp", "protocol/Operations.h", false},
        {"game/prototype/src/Admin.cpp", "combat_rules/Move.h", false},
        {"game/src/views/menu/MainView.cpp", "backend_client/BackendClient.h", true},
        {"game/src/views/menu/MainView.cpp", "game/common/CustomEvent.h", true},
        {"game/src/views/menu/MainView.cpp", "views/menu/FeedbackBoardUI.h", true},
        {"game/src/views/menu/MainView.cpp", "looks/CharacterLooks.h", true},
        {"game/src/views/menu/MainView.cpp", "player/app/Host.h", false},
        {"game/src/views/menu/MainView.cpp", "autoplay/MenuPlayer.h", false},
        {"game/src/views/menu/MainView.cpp", "prototype/Admin.h", false},
        {"game/src/web/UserWebManager.cpp", "backend/Service.h", false},
        {"game/src/web/UserWebManager.cpp", "backend/src/Ledger.h", false},
        {"game/looks/src/CharacterLooks.cpp", "engine/scene/GameObject.h", true},
        {"game/looks/src/CharacterLooks.cpp", "game/common/CommonData.h", false},
        {"game/looks/src/CharacterLooks.cpp", "prototype/PrototypeValues.h", false},
        {"game/prototype/src/Admin.cpp", "looks/CharacterLooks.h", true},
        {"game/prototype/src/Admin.cpp", "prototype/scenes/PrototypeArenaScene.h", true},
        {"game/prototype/src/Admin.cpp", "game/GameInstall.h", false},
        {"engine/src/Engine.cpp", "game/common/CommonData.h", false},
        {"engine/src/Engine.cpp", "engine/core/Engine.h", true},
        {"platform/store/src/SandboxStore.cpp", "game/managers/UserManager.h", false},
        {"platform/backend_client/src/InProcessTransport.cpp", "backend/Service.h", true},
        {"platform/backend_client/src/BackendClient.cpp", "ModelJson.h", true},
        {"backend/src/Service.cpp", "engine/core/Engine.h", false},
        {"backend/src/Service.cpp", "server/Metrics.h", false},
        {"backend/server/main.cpp", "server/HttpServer.h", true},
        {"backend/server/main.cpp", "backend/console/OperatorConsole.h", true},
        {"backend/server/src/ServiceRoutes.cpp", "RateLimiter.h", true},
        {"backend/server/src/ServiceRoutes.cpp", "backend_client/BackendClient.h", false},
        {"backend/server/src/ServiceRoutes.cpp", "engine/core/Engine.h", false},
        {"platform/backend_client/src/InProcessTransport.cpp", "server/HttpServer.h", false},
        {"player/src/app/Host.cpp", "server/HttpServer.h", false},
        {"player/src/app/Host.cpp", "game/GameInstall.h", true},
        {"player/src/app/Host.cpp", "prototype/scenes/PrototypeArenaScene.h", true},
        {"player/src/app/Host.cpp", "autoplay/UiProbe.h", true},
        {"player/src/app/Host.cpp", "backend/Service.h", false},
        {"player/src/app/Host.cpp", "../../backend/src/Ledger.h", false},
        {"player/src/app/Host.cpp", "../render/Painter.h", false},
        // Another library's private headers are not on the includer's path; spelled out from
        // the root they are refused.
        {"player/src/app/Host.cpp", "game/src/views/menu/FeedbackBoardUI.h", false},
        {"player/autoplay/src/MenuPlayer.cpp", "player/src/render/PrimitiveMesh.h", false},
        {"game/prototype/src/Admin.cpp", "game/looks/src/CharacterLooks.cpp", false},
        {"tests/game/views/menu/MainView_test.cpp", "autoplay/MenuPlayer.h", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        // IncludeProblem returns a reason when it refuses and nothing when it allows, hence the
        // negation.
        EXPECT_EQ(!layers::IncludeProblem(c.file, c.include).has_value(), c.allowed);
    }
}

TEST(IncludeLayers, NoShippedSourceIncludesUpALayerOrIntoAnotherLibrarysSources)
{
    // Set by the build as a macro; the rules expect paths written from this folder.
    const fs::path root = ZEPHON_SOURCE_DIR;
    // Matches quoted includes only, with spaces allowed around the hash; angle brackets are passed
    // over. The backslash before the last quote keeps the bracket and quote from ending the raw
    // string early, and the regex reads the pair as a plain quote.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> problems;
    std::size_t files = 0;
    for (const char* part : {"combat_rules", "engine", "platform", "backend", "game", "player"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / part)) {
            const std::string extension = entry.path().extension().string();
            // Skips folders, which the walk also yields, and anything that is not a header or
            // source, such as build files.
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            ++files;
            // The generic form has forward slashes on every platform, and the rules split paths at
            // '/'. A path with backslashes would fall under no part and so be allowed everything.
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            // Counts from 1, so a reported "file:12" is the line an editor shows.
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                // The problem is a string of its own, so it may outlive the matched text, which
                // the next line read replaces.
                if (auto problem = layers::IncludeProblem(file, match[1].str()))
                    problems.push_back(file + ":" + std::to_string(number) + ": " + *problem);
            }
        }
    }
    // Guards against an empty pass: with few or no files read, the list of problems would be empty
    // too and prove nothing.
    EXPECT_GT(files, 100u) << "the source tree was not found at " << root;
    // One failure for each problem, so a single run shows all the includes to mend and not just
    // the first.
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

} // namespace
