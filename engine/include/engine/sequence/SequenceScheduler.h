// Runs the timed sequences of an engine: starts them, resumes them at their waits, and ends
// them with their owners.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class Component;

class SequenceScheduler {
public:
    ~SequenceScheduler();

    // Runs the first step now; keeps the sequence if it stopped at a wait.
    void Start(Component& owner, Sequence sequence);
    // Ends every sequence of the owner; one that is running now ends at its next wait.
    void StopAllOwnedBy(const Component& owner);
    void StopAll();

    // Resumes sequences waiting for seconds that are due at game time now, and those waiting
    // for the next frame.
    void ResumeTimed(double now);
    // Resumes sequences that wait for the end of the frame.
    void ResumeEndOfFrame();

    std::size_t running() const;
    // Frees the sequences that have finished or were stopped.
    void Collect();

private:
    struct Entry {
        Sequence::Handle handle;
        Handle<Component> owner;
        bool stopped = false;
        bool resuming = false;
    };

    // Resumes one entry; returns false when it has finished or was stopped.
    bool Resume(Entry& entry);
    // Resumes every live entry whose promise isDue accepts, stops those whose owner is gone,
    // then frees what has ended.
    template <typename IsDue>
    void ResumeDue(IsDue isDue);
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace engine
