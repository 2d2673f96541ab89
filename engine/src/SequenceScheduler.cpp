#include "engine/sequence/SequenceScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {
// A tolerance for the sum of many float frame steps landing a hair before a due time.
constexpr double kDueEpsilon = 1e-6;
} // namespace

SequenceScheduler::~SequenceScheduler() { StopAll(); Collect(); }

void SequenceScheduler::Start(Component& owner, Sequence sequence)
{
    if (!sequence.valid()) return;
    entries_.push_back(std::make_unique<Entry>(Entry{sequence.Release(), Handle<Component>(&owner)}));
    Resume(*entries_.back());
}

bool SequenceScheduler::Resume(Entry& entry)
{
    if (entry.stopped || entry.handle.done()) return false;
    entry.handle.promise().wait = WaitKind::None;
    entry.resuming = true;
    entry.handle.resume();
    entry.resuming = false;
    if (auto error = entry.handle.promise().error) {
        entry.handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A timed sequence failed: ") + e.what());
        } catch (...) {
            Debug::LogError("A timed sequence failed");
        }
        entry.stopped = true;
    }
    if (entry.handle.done()) entry.stopped = true;
    return !entry.stopped;
}

void SequenceScheduler::StopAllOwnedBy(const Component& owner)
{
    for (auto& e : entries_)
        if (e->owner.Get() == &owner) e->stopped = true;
}

void SequenceScheduler::StopAll()
{
    for (auto& e : entries_) e->stopped = true;
}

template <typename IsDue>
void SequenceScheduler::ResumeDue(IsDue isDue)
{
    // A snapshot: sequences started while resuming wait for their own due frame. Each entry is
    // checked when its turn comes, since resuming an earlier one may stop it.
    std::vector<Entry*> snapshot;
    snapshot.reserve(entries_.size());
    for (auto& e : entries_) snapshot.push_back(e.get());
    for (Entry* e : snapshot) {
        if (e->stopped || e->resuming) continue;
        if (!e->owner.Get()) {
            e->stopped = true; // its owner went without saying so
            continue;
        }
        if (isDue(e->handle.promise())) Resume(*e);
    }
    Collect();
}

void SequenceScheduler::ResumeTimed(double now)
{
    ResumeDue([now](const Sequence::promise_type& promise) {
        // A wait begun during this frame's Update (or earlier in the frame) is not over yet,
        // however short it is.
        const bool laterFrame = promise.waitFrame < SequenceFrameNow();
        return laterFrame
            && ((promise.wait == WaitKind::Seconds && now + kDueEpsilon >= promise.resumeAt) || promise.wait == WaitKind::NextFrame);
    });
}

void SequenceScheduler::ResumeEndOfFrame()
{
    ResumeDue([](const Sequence::promise_type& promise) { return promise.wait == WaitKind::EndOfFrame; });
}

void SequenceScheduler::Collect()
{
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        if (!e->stopped || e->resuming) return false;
        e->handle.destroy();
        return true;
    });
}

std::size_t SequenceScheduler::running() const
{
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) { return !e->stopped; }));
}

} // namespace engine
