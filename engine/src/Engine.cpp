#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
// The newest engine made on this thread and still alive (the others hang from it, newest first),
// and the one its static faces speak to. Each thread has its own: an engine belongs to the thread
// that made and runs it, and another thread (a worker) reaches none but through what it was
// handed. Plain pointers only, with nothing to destroy: a static engine leaves the list after the
// thread's other thread_local objects are gone.
thread_local Engine* t_newest = nullptr;
thread_local Engine* t_current = nullptr;

// The current engine changes only here, its channels with it.
void SetCurrent(Engine* engine)
{
    t_current = engine;
    channel_detail::t_current = engine ? &engine->channels() : nullptr;
}

// While an engine boots, steps a frame or shuts down, the static faces its components call speak
// to it, even with a newer engine alive beside it. Afterwards the engine that was current before
// is again, if it is still alive; otherwise the newest alive.
class RunningScope {
public:
    explicit RunningScope(Engine& engine) : engine_(&engine), previous_(t_current) { SetCurrent(&engine); }
    ~RunningScope()
    {
        if (previous_ == engine_) {
            SetCurrent(previous_);
            return;
        }
        SetCurrent(Engine::AliveOnThisThread(previous_) ? previous_ : t_newest);
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    Engine* engine_;
    Engine* previous_;
};
} // namespace

double SequenceClockNow()
{
    const Engine* current = t_current;
    return current ? current->time() : 0.0;
}
long SequenceFrameNow()
{
    const Engine* current = t_current;
    return current ? current->frameCount() : 0;
}

Engine::Engine(HostSettings settings, BuildProfile profile)
    : settings_(std::move(settings))
    , profile_(std::move(profile))
    , mainThread_(std::make_shared<MainThreadQueue>())
    , audio_(std::make_unique<RecordingAudioOutput>())
    , assets_(settings_.contentRoot)
    , tweens_(&time_)
{
    madeBefore_ = std::exchange(t_newest, this);
    if (madeBefore_) madeBefore_->madeAfter_ = this;
    SetCurrent(this);
}

Engine::~Engine()
{
    // Its thread's list of engines holds it until this line: another thread would leave it there.
    owner_.Check("Engine::~Engine");
    ShutDown();
    if (madeBefore_) madeBefore_->madeAfter_ = madeAfter_;
    if (madeAfter_) madeAfter_->madeBefore_ = madeBefore_;
    if (t_newest == this) t_newest = madeBefore_;
    if (t_current == this) SetCurrent(t_newest);
}

void Engine::ShutDown()
{
    const RunningScope running(*this);
    // Services first: a backend client's worker stops, and what it still posts is never delivered.
    services_.Clear();
    sequences_.StopAll();
    sequences_.Collect();
    // Every object gets its OnDisable and OnDestroy before anything is freed. By index: a hook
    // may make new roots, which go as well.
    for (std::size_t i = 0; i < sceneRoots_.size(); ++i) DestroyTree(*sceneRoots_[i]);
    for (std::size_t i = 0; i < persistentRoots_.size(); ++i) DestroyTree(*persistentRoots_[i]);
    sequences_.Collect();
    fixedUpdates_.Clear();
    updates_.Clear();
    sceneRoots_.clear();
    persistentRoots_.clear();
}

bool Engine::AliveOnThisThread(const Engine* engine)
{
    for (const Engine* alive = t_newest; alive; alive = alive->madeBefore_)
        if (alive == engine) return true;
    return false;
}

Engine& Engine::Current()
{
    if (!t_current) throw std::logic_error("no engine is running on this thread");
    return *t_current;
}

bool Engine::HasCurrent() { return t_current != nullptr; }

ChannelSlots* ChannelsOf(const Component& component)
{
    Engine* engine = component.engine();
    return engine ? &engine->channels() : CurrentChannels();
}

std::size_t ChannelSlots::Draw()
{
    static constinit std::atomic<std::size_t> drawn{0};
    return drawn.fetch_add(1, std::memory_order_relaxed);
}

namespace {
// The engine an object lives in; a template's object (in none) speaks to the current one.
Engine& EngineOf(const GameObject* object)
{
    return object && object->engine() ? *object->engine() : Engine::Current();
}
} // namespace

GameObject& Object::Instantiate(const GameObject& original, GameObject* parent)
{
    return EngineOf(parent).Instantiate(original, parent);
}

void Object::Destroy(GameObject& object) { EngineOf(&object).Destroy(object); }

void Object::DontDestroyOnLoad(GameObject& object) { EngineOf(&object).DontDestroyOnLoad(object); }

void Engine::AddStartupHook(std::function<void()> hook) { startupHooks_.push_back(std::move(hook)); }

void Engine::Boot()
{
    const SceneEntry* first = profile_.At(0);
    Boot(first ? std::string_view(first->name) : std::string_view{});
}

void Engine::Boot(std::string_view firstScene)
{
    if (booted_) return;
    booted_ = true;
    const RunningScope running(*this);
    for (auto& hook : startupHooks_) hook();
    if (!firstScene.empty()) LoadSceneNow(firstScene);
}

void Engine::Step(float deltaTime)
{
    owner_.Check("Engine::Step");
    const RunningScope running(*this);
    ++frameCount_;
    deltaTime_ = deltaTime;
    time_ += deltaTime;

    mainThread_->Drain();

    fixedAccumulator_ += deltaTime;
    while (fixedAccumulator_ + 1e-9 >= kFixedDeltaTime) {
        fixedAccumulator_ -= kFixedDeltaTime;
        fixedUpdates_.ForEach([&](Component& c) {
            c.FixedUpdate(kFixedDeltaTime);
            if (c.emptyHooks_ & Component::kEmptyFixedUpdate) SyncPhases(c);
        });
    }

    std::vector<Component*> starting;
    starting.swap(pendingStart_);
    for (Component* c : starting) {
        if (c->started_ || !c->isActiveAndEnabled()) continue; // shown again later: queued again
        c->started_ = true;
        SyncPhases(*c);
        c->Start();
    }

    updates_.ForEach([&](Component& c) {
        c.Update(deltaTime);
        if (c.emptyHooks_ & Component::kEmptyUpdate) SyncPhases(c);
    });

    sequences_.ResumeTimed(time_);
    tweens_.Step(time_);
    if (render_) render_();
    sequences_.ResumeEndOfFrame();

    FlushDestroys();
    if (pendingLoad_) {
        const SceneEntry* entry = std::exchange(pendingLoad_, nullptr);
        UnloadScene();
        BuildScene(*entry);
    }
}

namespace {
// The scene of that name, or null with an error in the log.
const SceneEntry* FindSceneOrReport(const BuildProfile& profile, std::string_view name)
{
    const SceneEntry* entry = profile.Find(name);
    if (!entry) Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build profile");
    return entry;
}
} // namespace

void Engine::LoadScene(std::string_view name)
{
    if (const SceneEntry* entry = FindSceneOrReport(profile_, name)) pendingLoad_ = entry;
}

void Engine::LoadScene(int buildIndex)
{
    const SceneEntry* entry = profile_.At(buildIndex);
    if (!entry) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build profile has " + std::to_string(profile_.size()) + " scenes");
        return;
    }
    pendingLoad_ = entry;
}

void Engine::LoadSceneNow(std::string_view name)
{
    const SceneEntry* entry = FindSceneOrReport(profile_, name);
    if (!entry) return;
    pendingLoad_ = nullptr;
    UnloadScene();
    BuildScene(*entry);
}

int Engine::activeSceneIndex() const { return profile_.IndexOf(activeScene_).value_or(-1); }

void Engine::UnloadScene()
{
    // By index: a hook may make new roots, which leave with the scene.
    for (std::size_t i = 0; i < sceneRoots_.size(); ++i) DestroyTree(*sceneRoots_[i]);
    // Destroys asked for by the hooks: the scene's objects go anyway, persistent ones still go.
    std::erase_if(pendingDestroy_, [&](GameObject* o) {
        while (o->parent_) o = o->parent_;
        return std::none_of(persistentRoots_.begin(), persistentRoots_.end(), [&](const auto& r) { return r.get() == o; });
    });
    sequences_.Collect();
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    sceneRoots_.clear();
    FlushDestroys();
}

void Engine::BuildScene(const SceneEntry& entry)
{
    activeScene_ = entry.name;
    const std::size_t persistentBefore = persistentRoots_.size();
    buildingScene_ = true;
    entry.build(*this);
    buildingScene_ = false;
    // As a loaded scene wakes: every object of the scene gets Awake and OnEnable once all of
    // the scene exists, in tree order; those the builder made persistent too. A snapshot:
    // Awake may move a root to the persistent ones, and the roots it makes wake as they come.
    std::vector<GameObject*> roots;
    for (const auto& r : sceneRoots_) roots.push_back(r.get());
    for (std::size_t i = persistentBefore; i < persistentRoots_.size(); ++i) roots.push_back(persistentRoots_[i].get());
    for (GameObject* root : roots) root->PropagateActivity(false);
}

std::vector<GameObject*> Engine::RootObjects() const
{
    std::vector<GameObject*> out;
    for (const auto& r : sceneRoots_)
        if (!r->destroyRequested_) out.push_back(r.get());
    for (const auto& r : persistentRoots_)
        if (!r->destroyRequested_) out.push_back(r.get());
    return out;
}

GameObject* Engine::Find(std::string_view path) const
{
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : RootObjects()) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent)
{
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), this, slots_));
    GameObject& ref = *object;
    object->parent_ = parent;
    object->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    // Made under an object on its way out (by its OnDestroy, say): it goes along, unwoken.
    object->destroyRequested_ = parent && parent->destroyRequested_;
    if (parent) {
        parent->children_.push_back(std::move(object));
        parent->ChildrenChanged();
    } else {
        sceneRoots_.push_back(std::move(object));
        NoteLayoutChange();
    }
    ref.AddComponent<Transform>();
    return ref;
}

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent)
{
    // Pass one: copy the tree and record old -> new. Pass two: let each copied component
    // point its references into the copy.
    ReferenceMap map;
    std::vector<Component*> clones;
    struct Copier {
        Engine* engine;
        ReferenceMap& map;
        std::vector<Component*>& clones;
        std::unique_ptr<GameObject> Copy(const GameObject& source, GameObject* parent)
        {
            std::unique_ptr<GameObject> copy(new GameObject(source.name(), engine, engine->slots_));
            copy->parent_ = parent;
            copy->activeSelf_ = source.activeSelf();
            copy->activeInHierarchy_ = copy->activeSelf_ && (!parent || parent->activeInHierarchy_);
            copy->destroyRequested_ = parent && parent->destroyRequested_;
            map.Add(&source, copy.get());
            for (const auto& component : source.components()) {
                std::unique_ptr<Component> clone = component->Clone();
                clone->owner_ = copy.get();
                clone->kind_ = clone->ExactKind();
                clone->slot_ = SlotLease(engine->slots_);
                map.Add(component.get(), clone.get());
                clones.push_back(clone.get());
                if (auto* t = GameObject::As<Transform>(clone.get()); t && !copy->transform_) copy->transform_ = t;
                copy->components_.push_back(std::move(clone));
            }
            for (const auto& child : source.children()) copy->children_.push_back(Copy(*child, copy.get()));
            return copy;
        }
    };
    Copier copier{this, map, clones};
    std::unique_ptr<GameObject> copy = copier.Copy(original, parent);
    for (Component* c : clones) c->RemapReferences(map);

    GameObject& ref = *copy;
    if (parent) {
        parent->children_.push_back(std::move(copy));
        parent->ChildrenChanged();
    } else {
        sceneRoots_.push_back(std::move(copy));
        NoteLayoutChange();
    }
    ref.PropagateActivity(false);
    return ref;
}

void Engine::Destroy(GameObject& object)
{
    if (object.detached() || object.destroyRequested_) return;
    object.destroyRequested_ = true;
    if (object.parent_) object.parent_->ChildrenChanged();
    else NoteLayoutChange();
    pendingDestroy_.push_back(&object);
}

void Engine::DontDestroyOnLoad(GameObject& object)
{
    if (object.destroyRequested_) return; // on its way out already
    GameObject* root = &object;
    if (root->parent_) root->SetParent(nullptr);
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](const auto& r) { return r.get() == root; });
    if (it == sceneRoots_.end()) return; // already persistent
    persistentRoots_.push_back(std::move(*it));
    sceneRoots_.erase(it);
}

std::unique_ptr<GameObject> Engine::TakeRoot(GameObject& object)
{
    for (auto* roots : {&sceneRoots_, &persistentRoots_}) {
        auto it = std::find_if(roots->begin(), roots->end(), [&](const auto& r) { return r.get() == &object; });
        if (it != roots->end()) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots->erase(it);
            return owned;
        }
    }
    throw std::logic_error("object is not a root");
}

namespace {
void MarkDestroyRequested(GameObject& object, std::vector<GameObject*>& subtree)
{
    subtree.push_back(&object);
    for (const auto& child : object.children()) MarkDestroyRequested(*child, subtree);
}
} // namespace

void Engine::DestroyTree(GameObject& object)
{
    // Mark the whole subtree first, so that a hook asking to destroy a descendant is a no-op.
    std::vector<GameObject*> subtree;
    MarkDestroyRequested(object, subtree);
    for (GameObject* o : subtree) o->destroyRequested_ = true;
    for (GameObject* o : subtree) DestroyHooks(*o);
}

void Engine::DestroyHooks(GameObject& object)
{
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        auto& component = object.components_[i];
        Component& c = *component;
        if (c.destroyed_) continue;
        sequences_.StopAllOwnedBy(c);
        tweens_.Kill(object.transform());
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.OnDisable();
        }
        if (c.awoken_) c.OnDestroy();
        c.destroyed_ = true;
        SyncPhases(c);
    }
}

void Engine::FlushDestroys()
{
    // OnDestroy may ask for more destroys; they are taken in this flush as well.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch) o->inDestroyBatch_ = true;
        // First every hook, then the freeing, so no hook meets a freed object.
        for (GameObject* o : batch) DestroyTree(*o);
        sequences_.Collect();
        std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
        // Free only the tops: a descendant of another object in the batch goes with it. Each
        // parent loses all of its dying children in one pass.
        std::vector<GameObject*> parents;
        bool anyRoot = false;
        for (GameObject* o : batch) {
            bool underAnother = false;
            for (GameObject* p = o->parent_; p && !underAnother; p = p->parent_) underAnother = p->inDestroyBatch_;
            if (underAnother) continue;
            if (o->parent_)
                parents.push_back(o->parent_);
            else
                anyRoot = true;
        }
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        const auto dying = [](const std::unique_ptr<GameObject>& o) { return o->inDestroyBatch_; };
        for (GameObject* p : parents) {
            std::erase_if(p->children_, dying);
            p->ChildrenChanged();
        }
        if (anyRoot) {
            std::erase_if(sceneRoots_, dying);
            std::erase_if(persistentRoots_, dying);
        }
    }
}

void Engine::Register(Component& component) { component.wakeOrder_ = nextWakeOrder_++; }

namespace {
// Adds the component to the phase or takes it out, when `inPhase` (its note of being there)
// differs from `wanted`.
void MatchPhase(PhaseList& phase, bool& inPhase, bool wanted, Component& c, std::uint64_t order)
{
    if (wanted == inPhase) return;
    inPhase = wanted;
    if (wanted)
        phase.Add(c, order);
    else
        phase.Remove(order);
}
} // namespace

void Engine::SyncPhases(Component& c)
{
    const bool callable = c.started_ && c.enabled_ && !c.destroyed_ && c.owner_->activeInHierarchy();
    MatchPhase(updates_, c.inUpdates_, callable && !(c.emptyHooks_ & Component::kEmptyUpdate), c, c.wakeOrder_);
    MatchPhase(fixedUpdates_, c.inFixedUpdates_, callable && !(c.emptyHooks_ & Component::kEmptyFixedUpdate), c, c.wakeOrder_);
}

void Engine::ScheduleStart(Component& component) { pendingStart_.push_back(&component); }

void Engine::SetAudioOutput(std::unique_ptr<AudioOutput> output)
{
    if (output) audio_ = std::move(output);
}

namespace {
void ApplyMixerInTree(const GameObject& object)
{
    for (AudioSource* source : object.GetComponents<AudioSource>()) source->ApplyVolume();
    for (const auto& child : object.children()) ApplyMixerInTree(*child);
}
} // namespace

void Engine::ApplyMixer()
{
    for (const auto& root : sceneRoots_) ApplyMixerInTree(*root);
    for (const auto& root : persistentRoots_) ApplyMixerInTree(*root);
}

} // namespace engine
