#pragma once
// The base of every script component. Overrides receive the engine's calls in
// the frame order documented in engine/app/engine.h:
//   Awake      once, when the object first becomes active (before any Start of its scene)
//   OnEnable   each time it becomes active and enabled;  OnDisable the reverse
//   Start      once, before its first Update
//   Update     every frame while active and enabled
//   OnTrigger* / OnCollisionEnter  after each fixed physics step
//   OnApplicationPause(bool)       on going to / returning from the background
//   OnDestroy  when it is destroyed (end of frame, or scene unload)
// Timed sequences started here belong to this component: they end when its
// object is destroyed or deactivated.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/reflection.h"
#include "engine/sequence/sequence_owner.h"

namespace sc {

class Object;
class Sequence;
struct SequenceId;

// A component's place in one of the world's frame lists (see frame_list.h).
struct FrameMark {
    std::uint32_t token = 0;
    bool listed = false;
};

class Component : public SequenceOwner {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(Object& /*other*/) {}
    virtual void OnTriggerStay(Object& /*other*/) {}
    virtual void OnTriggerExit(Object& /*other*/) {}
    virtual void OnCollisionEnter(Object& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

    Object& gameObject() const { return *object_; }
    Handle<Object> objectHandle() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    // --- timed sequences and invokes
    SequenceId startSequence(Sequence seq, std::string name = {});
    void stopSequence(std::string_view name);
    void stopAllSequences();
    // Calls the registered no-argument handler `method` after `seconds` of scaled time.
    void invoke(std::string_view method, float seconds);
    void cancelInvoke(std::string_view method = {});
    // A due invoke: the registered no-argument handler `method` of this type.
    void runInvoke(const std::string& method) final;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Object;
    friend class World;
    friend class Engine;
    friend class FrameList;
    Object* object_ = nullptr;  // owner; always outlives the component
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    FrameMark startMark_;         // waiting for Start
    FrameMark updateMark_;        // in the update list
    std::uint32_t typeSlot_ = 0;  // place in the world's index of its type
    std::uint64_t serial_ = 0;    // creation order in its world
};

}  // namespace sc
