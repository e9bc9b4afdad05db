// The ray cache: answers of the nearest-hit ray kept while nothing changed along them,
// and the world's reports of what changed where.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/PhysicsInternal.h"

namespace engine::physics_detail {
namespace {

// How far from a collider's box a ray's reported hit may lie: Bullet's ray against a
// convex shape stops within a centimetre of it. Changes this close count as on the ray.
constexpr float kReach = 0.02f;

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

// Whether the segment from..to passes through the box (slabs, one axis at a time).
bool SegmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& min, const btVector3& max) {
    float enter = 0.f, leave = 1.f;
    for (int i = 0; i < 3; ++i) {
        const float d = to[i] - from[i];
        if (std::abs(d) < 1e-12f) {
            if (from[i] < min[i] || from[i] > max[i]) return false;
            continue;
        }
        float t0 = (min[i] - from[i]) / d, t1 = (max[i] - from[i]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Where an object's shape is now and where Bullet's broadphase has it (a moved dynamic
// body's box catches up at the next step): a ray may find it by either.
void RegionOf(const btCollisionObject& obj, btVector3& min, btVector3& max) {
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), min, max);
    if (const btBroadphaseProxy* bp = obj.getBroadphaseHandle()) {
        min.setMin(bp->m_aabbMin);
        max.setMax(bp->m_aabbMax);
    }
}

}  // namespace

bool RayCache::Key::operator==(const Key& o) const {
    return SameBits(origin, o.origin) && SameBits(direction, o.direction) &&
           std::bit_cast<std::uint32_t>(maxDistance) == std::bit_cast<std::uint32_t>(o.maxDistance) &&
           layerMask == o.layerMask && hitTriggers == o.hitTriggers;
}

const RayCache::Answer* RayCache::Find(const Key& key, const QueryFilter& filter) const {
    if (live_ == 0) return nullptr;
    for (const Entry& e : entries_) {
        if (!e.live || !(e.key == key)) continue;
        for (const Met& m : e.met) {
            const Collider* c = m.collider.get();
            if (!c || filter.Accepts(*c) != m.accepted) return nullptr;
        }
        return &e.answer;
    }
    return nullptr;
}

void RayCache::Keep(const Key& key, const Answer& answer, const btVector3& from, const btVector3& to,
                    std::vector<Met>& met) {
    Entry* slot = nullptr;
    for (Entry& e : entries_)
        if (e.live && e.key == key) slot = &e;
    if (!slot) {
        slot = &entries_[next_];
        next_ = (next_ + 1) % kEntries;
    }
    if (!slot->live) ++live_;
    slot->live = true;
    slot->key = key;
    slot->answer = answer;
    slot->from = from;
    slot->to = to;
    slot->min = from;
    slot->min.setMin(to);
    slot->max = from;
    slot->max.setMax(to);
    slot->min -= btVector3(kReach, kReach, kReach);
    slot->max += btVector3(kReach, kReach, kReach);
    slot->met.swap(met);
}

// A collider the filter passes by cannot change the answer wherever it goes; listed as
// met and not accepted, it takes the answer with it once the filter would take it.
bool RayCache::PassedBy(Entry& e, const std::vector<Collider*>& colliders) {
    QueryFilter filter;  // a kept answer's filter is its key's (see Raycast)
    filter.layerMask = e.key.layerMask;
    filter.hitTriggers = e.key.hitTriggers;
    for (const Collider* c : colliders)
        if (filter.Accepts(*c)) return false;
    for (Collider* c : colliders) {
        const ObjectHandle h = c->handle();
        const auto listed = std::find_if(e.met.begin(), e.met.end(), [h](const Met& m) { return m.collider.handle() == h; });
        if (listed != e.met.end()) {
            if (listed->accepted) return false;
            continue;
        }
        if (e.met.size() >= kMaxMet) return false;
        e.met.push_back({Ref<Collider>(c), false});
    }
    return true;
}

void RayCache::Touched(const btVector3& min, const btVector3& max, const std::vector<Collider*>* colliders) {
    if (live_ == 0) return;
    const btVector3 reach(kReach, kReach, kReach);
    for (Entry& e : entries_) {
        if (!e.live) continue;
        if (max.x() < e.min.x() || max.y() < e.min.y() || max.z() < e.min.z() || min.x() > e.max.x() ||
            min.y() > e.max.y() || min.z() > e.max.z())
            continue;
        if (!SegmentMeetsBox(e.from, e.to, min - reach, max + reach)) continue;
        if (colliders && PassedBy(e, *colliders)) continue;
        e.live = false;
        --live_;
    }
}

void RayCache::Clear() {
    for (Entry& e : entries_) e.live = false;
    live_ = 0;
}

// ---------------------------------------------------------------- the world's reports

void WorldImpl::Touch(const btCollisionObject& obj) {
    if (rays.empty()) return;
    btVector3 min, max;
    RegionOf(obj, min, max);
    touching.clear();
    if (const Proxy* p = ProxyOf(&obj)) {
        if (p->kind == ProxyKind::Body) touching = MembersOf(*p);
        else if (p->collider) touching.push_back(p->collider);
    }
    rays.Touched(min, max, touching.empty() ? nullptr : &touching);
}

// Only what the step itself moves needs looking at: every other change goes through the
// syncs, which report it.
void WorldImpl::NoteBodiesBeforeStep() {
    bodiesBefore.clear();
    if (rays.empty()) return;
    for (const Rigidbody* r : bodies) {
        const BodyState& bs = *r->state_;
        if (!bs.inWorld || bs.kinematic) continue;
        BodyBefore b{bs.rb.get(), bs.rb->getWorldTransform(), {}, {}};
        RegionOf(*bs.rb, b.min, b.max);
        bodiesBefore.push_back(b);
    }
}

void WorldImpl::TouchBodiesMovedByStep() {
    for (const BodyBefore& b : bodiesBefore) {
        if (rays.empty()) break;
        btVector3 min, max;
        RegionOf(*b.rb, min, max);
        if (SameTransform(b.rb->getWorldTransform(), b.pose) && min == b.min && max == b.max) continue;
        rays.Touched(b.min, b.max);
        rays.Touched(min, max);
    }
    bodiesBefore.clear();
}

}  // namespace engine::physics_detail
