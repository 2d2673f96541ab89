// Frame capture requests and their answers.
#include "engine/render/FrameCapture.h"

namespace engine::render {

// Outcomes are posted and not called from here; a request without a callback is dropped silently.
void FrameCapture::Answer(Done done, std::optional<std::string> error)
{
    if (!done) return;
    poster_.Post([done = std::move(done), error = std::move(error)] { done(error); });
}

void FrameCapture::Request(std::filesystem::path file, Done done)
{
    if (!saver_) return Answer(std::move(done), kNoScreen);
    // One request waits at a time, and a second is refused without disturbing the first.
    if (pending_) return Answer(std::move(done), kBusy);
    pending_ = Pending{std::move(file), std::move(done)};
}

void FrameCapture::SavePending()
{
    if (!pending_) return;
    Pending request = std::move(*pending_);
    // Emptied before saving, so a request made during the save finds the place free.
    pending_.reset();
    std::optional<std::string> error = saver_ ? saver_(request.file) : std::optional<std::string>(kNoScreen);
    Answer(std::move(request.done), std::move(error));
}

} // namespace engine::render
