/*
 * Keeps a tree of named objects, with each node owning its children and components, and works out
 * world poses by climbing the parent chain instead of caching them. Changes of activity or parent
 * compare activeInHierarchy() before and after, then tell the World only when the result flipped.
 * Pose setters end in setLocalPosition or setLocalRotation, which bump pose versions down the
 * subtree. Root objects sit in the World's scene or persistent list, so moving or indexing one
 * reaches into those.
 */
#include "engine/scene/object.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace sc {

// Stores the world but joins no list; until the creator places the object in one, siblingIndex()
// gives -1 and setParent() to a new parent asserts.
Object::Object(World& world, std::string n) : name(std::move(n)), world_(&world) {}

Object::~Object() {
    // Children and components go first, so their handles read empty before ours.
    children_.clear();
    components_.clear();
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

void Object::setActive(bool active) {
    if (active == active_) return;
    // Read on both sides of the change: under an inactive parent both are false, so the world
    // hears nothing.
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    if (was && !now) world_->onDeactivated(*this);
    if (!was && now) world_->onActivated(*this);
}

Object* Object::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Empty parts are skipped, so "/A//B" acts as "A/B" and an empty path returns this object. The
// first child with a matching name is taken, with no backtracking to a later twin.
Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (const auto& c : cur->children_) {
            if (c->name == part) {
                next = c.get();
                break;
            }
        }
        cur = next;
    }
    return const_cast<Object*>(cur);
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->sceneRoots();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    const auto& pers = world_->persistentRoots();
    for (std::size_t i = 0; i < pers.size(); ++i) {
        if (pers[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

std::string Object::path() const {
    std::string p = "/" + name;
    for (const Object* o = parent_; o; o = o->parent_) p = "/" + o->name + p;
    return p;
}

void Object::setParent(Object* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    for (Object* p = newParent; p; p = p->parent_) {
        SC_ASSERT(p != this, "an object cannot become its own descendant");
    }
    // Taken before the move, since position() and rotation() read parent_; the setters below then
    // solve for the local pose under the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    bool was = activeInHierarchy();
    std::unique_ptr<Object> self;
    auto take = [&](std::vector<std::unique_ptr<Object>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == this) {
                // self now holds the object, so erasing the emptied slot does not destroy it.
                self = std::move(*it);
                list.erase(it);
                return true;
            }
        }
        return false;
    };
    if (parent_) take(parent_->children_);
    else if (!take(world_->sceneRoots_)) take(world_->persistentRoots_);
    SC_ASSERT(self, "object is not in its world");
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(std::move(self));
    else world_->sceneRoots_.push_back(std::move(self));
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
    }
    bool now = activeInHierarchy();
    if (was && !now) world_->onDeactivated(*this);
    if (!was && now) world_->onActivated(*this);
}

// Descendants are bumped too, because their world poses derive from this one.
void Object::markPoseChanged() {
    ++poseVersion_;
    for (auto& c : children_) c->markPoseChanged();
}

void Object::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markPoseChanged();
}

void Object::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    markPoseChanged();
}

// With a root parent at x 10, unrotated and scaled by 2, local x 3 gives 10 + 3 * 2 = 16.
Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    Vec3 scaled{localPosition_.x * parent_->localScale_.x, localPosition_.y * parent_->localScale_.y,
                localPosition_.z * parent_->localScale_.z};
    return parent_->position() + parent_->rotation().rotate(scaled);
}

Quat Object::rotation() const {
    if (!parent_) return localRotation_;
    return (parent_->rotation() * localRotation_).normalized();
}

void Object::setPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // Undoes position() in reverse: subtract, unrotate, divide. World x 16 in that example gives
    // (16 - 10) / 2 = 3; an axis with zero scale skips the division.
    Vec3 local = parent_->rotation().conjugate().rotate(p - parent_->position());
    Vec3 s = parent_->localScale_;
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    setLocalPosition({div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)});
}

void Object::setRotation(Quat q) {
    if (!parent_) {
        setLocalRotation(q);
        return;
    }
    setLocalRotation(parent_->rotation().conjugate() * q);
}

void Object::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    if (dir.length() < 1e-6f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

// The order of the product decides the frame: r on the left turns about world axes, on the right
// about the object's own.
void Object::rotate(Vec3 e, bool world) {
    Quat r = Quat::euler(e);
    if (world) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}

Component* Object::addComponent(const TypeInfo& type) {
    Component* c = world_->createComponent(*this, type);
    world_->applyOverrides(*c);
    if (activeInHierarchy()) {
        world_->beginBatch();
        world_->pendingWake_.push_back(c);
        world_->endBatch();
    }
    return c;
}

// A registered type also matches derived types through isA; the typeid test catches an exact class
// that has no registration.
Component* Object::getComponent(std::type_index type) const {
    const TypeInfo* want = TypeRegistry::instance().find(type);
    for (const auto& c : components_) {
        if (c->type_ && want && c->type_->isA(*want)) return c.get();
        const Component& ref = *c;
        if (std::type_index(typeid(ref)) == type) return c.get();
    }
    return nullptr;
}

void Object::collectComponents(std::vector<Component*>& out, bool includeInactive) const {
    // Tests this object's own flag and prunes its whole subtree; parents above the starting object
    // are not consulted.
    if (!includeInactive && !active_) return;
    for (const auto& c : components_) out.push_back(c.get());
    for (const auto& ch : children_) ch->collectComponents(out, includeInactive);
}

void Object::destroy() { world_->destroy(*this); }

}  // namespace sc
