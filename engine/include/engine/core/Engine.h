// The headless engine: owns the world's objects, the current scene and every system, and
// steps them one frame at a time.
//
// The static faces (Debug, Random, Resources, Tweens, SceneManager, Application, Time) speak to
// this thread's current engine: the one booting, stepping a frame or shutting down on it, and
// between frames the newest one alive that it made. Code that holds an object, a component or
// an engine reaches its engine through that instead.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/render/FrameCapture.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/OwningThread.h"
#include "engine/core/PhaseList.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/events/ChannelSlots.h"
#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "engine/resources/AssetStore.h"
#include "engine/scene/BuildProfile.h"
#include "engine/scene/SlotTable.h"
#include "engine/sequence/SequenceScheduler.h"
#include "engine/tween/Tween.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class Engine {
public:
    static constexpr float kFixedDeltaTime = 0.02f;

    Engine(HostSettings settings, BuildProfile profile);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the static faces speak to on this thread: the one inside Boot, Step or its
    // destructor, and otherwise the most recently made one on this thread still alive. Another
    // thread has none of its own.
    static Engine& Current();
    static bool HasCurrent();
    // Whether the engine is one this thread made and has not yet destroyed.
    static bool AliveOnThisThread(const Engine* engine);

    // Runs before the first scene loads, once, in the order added.
    void AddStartupHook(std::function<void()> hook);
    // Runs the start-up hooks and loads the scene with build index 0 (or the named one).
    void Boot();
    void Boot(std::string_view firstScene);
    bool booted() const { return booted_; }

    // One frame of deltaTime seconds of game time, in this order:
    //   1. main-thread callbacks posted since the last frame (results of other threads)
    //   2. fixed steps that fell due, for components that have started
    //   3. Start of components that became active since the last frame
    //   4. Update
    //   5. timed sequences whose seconds wait is due (after Update, so a sequence sees this
    //      frame's state and may react to it in the same frame)
    //   6. tweens
    //   7. render (the host's reader of the scene; nothing in the rules depends on it)
    //   8. sequences waiting for the end of the frame
    //   9. destroys requested during the frame, then a requested scene load, last of all,
    //      because work done earlier in the frame may still refer to what they remove
    void Step(float deltaTime);

    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    long frameCount() const { return frameCount_; }

    // Changes whenever an object comes, goes, is shown or hidden, or a UI rect is resized,
    // re-pivoted or re-anchored: what decides whether anchored rects need sizing again.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    void NoteLayoutChange() { ++layoutVersion_; }

    // Scenes.
    void LoadScene(std::string_view name);  // at the end of the frame
    void LoadScene(int buildIndex);          // at the end of the frame
    void LoadSceneNow(std::string_view name); // at once, outside a frame
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const;
    const BuildProfile& profile() const { return profile_; }

    // The world's root objects: the current scene's, then the persistent ones.
    std::vector<GameObject*> RootObjects() const;
    // The object at a path of names from a root, "Canvas/Panel/Button"; null when none.
    GameObject* Find(std::string_view path) const;

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    void Destroy(GameObject& object);
    // Keeps a root object (and its subtree) alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Systems.
    HostSettings& settings() { return settings_; }
    const HostSettings& settings() const { return settings_; }
    Log& log() { return log_; }
    RandomSource& random() { return random_; }
    SequenceScheduler& sequences() { return sequences_; }
    TweenRunner& tweens() { return tweens_; }
    AssetStore& assets() { return assets_; }
    MainThreadQueue& mainThread() { return *mainThread_; }
    // For other threads: posts that arrive after the engine is gone are dropped.
    MainThreadPoster mainThreadPoster() const { return MainThreadPoster(mainThread_); }
    AudioOutput& audio() { return *audio_; }
    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }
    // Gives every audio source that is playing its volume from the mixer as it stands now.
    void ApplyMixer();
    void SetAudioOutput(std::unique_ptr<AudioOutput> output);
    void SetRenderer(std::function<void()> render) { render_ = std::move(render); }
    render::FrameCapture& frameCapture() { return frameCapture_; }
    // What the game reaches outside the engine; they go first when the engine does.
    Services& services() { return services_; }
    // This engine's instances of the game's channels.
    ChannelSlots& channels() { return channels_; }

private:
    friend class GameObject;
    friend class Component;

    // Stops the services and sequences and gives every object its OnDisable and OnDestroy.
    void ShutDown();
    void Register(Component& component);
    // Puts the component in or takes it out of the frame phases that should call it now.
    void SyncPhases(Component& component);
    void ScheduleStart(Component& component);
    void FlushDestroys();
    void DestroyTree(GameObject& object);
    void DestroyHooks(GameObject& object);
    void UnloadScene();
    void BuildScene(const SceneEntry& entry);
    std::unique_ptr<GameObject> TakeRoot(GameObject& object);

    // The thread that made it, the only one that may step it.
    OwningThread owner_;
    // Its neighbours in its thread's list of live engines (made before it, made after it). The
    // list is threaded through the engines themselves, so that an engine kept in a static, which
    // outlives its thread's own thread_local storage, still leaves the list safely.
    Engine* madeBefore_ = nullptr;
    Engine* madeAfter_ = nullptr;
    // First, so that it goes last: every object that unsubscribes as it goes finds its channel.
    ChannelSlots channels_;
    HostSettings settings_;
    BuildProfile profile_;
    Log log_;
    RandomSource random_;
    std::shared_ptr<MainThreadQueue> mainThread_;
    // Its objects' and components' slots; shared with the handles to them.
    std::shared_ptr<SlotTable> slots_ = std::make_shared<SlotTable>();
    std::unique_ptr<AudioOutput> audio_;
    AudioMixer mixer_;
    AssetStore assets_;
    SequenceScheduler sequences_;
    TweenRunner tweens_;
    std::function<void()> render_;
    render::FrameCapture frameCapture_{MainThreadPoster(mainThread_)};
    std::vector<std::function<void()>> startupHooks_;
    bool booted_ = false;
    Services services_;

    std::vector<std::unique_ptr<GameObject>> sceneRoots_;
    std::vector<std::unique_ptr<GameObject>> persistentRoots_;
    std::string activeScene_;
    const SceneEntry* pendingLoad_ = nullptr;
    bool buildingScene_ = false;

    std::uint64_t nextWakeOrder_ = 0;
    PhaseList fixedUpdates_;
    PhaseList updates_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;

    double time_ = 0.0;
    float deltaTime_ = 0.0f;
    double fixedAccumulator_ = 0.0;
    long frameCount_ = 0;
    std::uint64_t layoutVersion_ = 0;
};

struct SceneManager {
    static void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
    static void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
};

// Each speaks to the engine the object (or the parent) lives in; a copy without a parent goes to
// the current engine.
struct Object {
    static GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    static void Destroy(GameObject& object);
    static void DontDestroyOnLoad(GameObject& object);
};

struct Time {
    static float deltaTime() { return Engine::Current().deltaTime(); }
    static double time() { return Engine::Current().time(); }
    static long frameCount() { return Engine::Current().frameCount(); }
};

template <class T>
std::vector<const T*> Resources::LoadAll(std::string_view folder)
{
    return Engine::Current().assets().LoadAll<T>(folder);
}

} // namespace engine
