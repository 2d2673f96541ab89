// The automation driver's script parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/automation/Script.h"

// Parses the raw bytes as a script, then runs the name check on the path of each screenshot step.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The explicit length lets zero bytes through.
    const auto script = player::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& step : script.steps)
        if (step.kind == player::StepKind::Screenshot) player::IsSafeScreenshotName(step.path);
    return 0;
}
