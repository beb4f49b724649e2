#pragma once
// A scene object: name, tag, active flag, transform, components and children.
// Its scene (or its parent) owns it; everything else holds a Handle<Object>.
// An object is active in the hierarchy when it and all its parents are active.
// Destroy() takes effect at the end of the frame (World::flushDestroyed).
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace sc {

class Component;
class World;
struct TypeInfo;

class Object : public Handled {
public:
    Object(World& world, std::string name);
    ~Object() override;

    std::string name;
    std::string tag;
    int layer = 0;

    World& world() const { return *world_; }

    // --- activation
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // --- hierarchy
    Object* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* child(int index) const;
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    // Finds a descendant by a "/"-separated path of names ("Panel/Button").
    Object* findChild(std::string_view path) const;
    void setParent(Object* newParent, bool keepWorldPose = true);
    int siblingIndex() const;
    std::string path() const;  // "/Root/Child"

    // --- transform (world space unless named local)
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
    Vec3 right() const { return rotation().rotate(Vec3::right()); }
    Vec3 up() const { return rotation().rotate(Vec3::up()); }
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    // Rotates by Euler angles (z, x, y) in local space, or world space when `world`.
    void rotate(Vec3 eulerDegrees, bool world = false);
    void translate(Vec3 delta) { setPosition(position() + delta); }
    // Bumped whenever this object's own pose is set; physics uses it to see teleports.
    std::uint64_t poseVersion() const { return poseVersion_; }

    // --- components
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* addComponent();
    template <class T>
    T* getComponent() const;
    Component* getComponent(std::type_index type) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // --- lifetime
    void destroy();  // at the end of the frame
    bool destroyPending() const { return destroyPending_; }
    bool persistent() const { return persistent_; }

private:
    friend class World;
    friend class Engine;
    void collectComponents(std::vector<Component*>& out, bool includeInactive) const;
    void markPoseChanged();

    World* world_;
    bool active_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    Object* parent_ = nullptr;  // owner; lives longer than this object
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t poseVersion_ = 0;
};

}  // namespace sc

#include "engine/scene/component.h"

namespace sc {

template <class T>
T* Object::addComponent() {
    return static_cast<T*>(addComponent(TypeRegistry::instance().get<T>()));
}

template <class T>
T* Object::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collectComponents(all, includeInactive);
    for (auto* c : all) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collectComponents(all, includeInactive);
    std::vector<T*> out;
    for (auto* c : all) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace sc
