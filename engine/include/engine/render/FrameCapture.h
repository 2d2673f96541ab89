// Saving a frame as a picture: the game asks for the next drawn frame to be written to a PNG
// file, and the host, which alone draws, answers after drawing it. Where no host can draw (the
// headless runner, tests) the request fails with a reason. The answer always arrives as a
// main-thread callback in a later frame, never inside the call that asked.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/MainThreadQueue.h"

namespace engine::render {

class FrameCapture {
public:
    // Empty on success, else why the picture was not saved.
    using Done = std::function<void(std::optional<std::string> error)>;
    // The host's saver: draws the scene as it stands and writes it to file.
    using Saver = std::function<std::optional<std::string>(const std::filesystem::path& file)>;

    static constexpr const char* kNoScreen = "There is no screen to take a picture of";
    static constexpr const char* kBusy = "A picture is being taken already";

    explicit FrameCapture(MainThreadPoster poster)
        : poster_(std::move(poster))
    {
    }

    // Asks for the next drawn frame; one request at a time.
    void Request(std::filesystem::path file, Done done);
    bool pending() const { return pending_.has_value(); }

    // For the host: what saves a frame; none (the default) fails every request.
    void SetSaver(Saver saver) { saver_ = std::move(saver); }
    bool canSave() const { return static_cast<bool>(saver_); }
    // For the host, once the frame is drawn: saves a pending request and posts its answer.
    void SavePending();

private:
    struct Pending {
        std::filesystem::path file;
        Done done;
    };
    void Answer(Done done, std::optional<std::string> error);

    MainThreadPoster poster_;
    Saver saver_;
    std::optional<Pending> pending_;
};

} // namespace engine::render
