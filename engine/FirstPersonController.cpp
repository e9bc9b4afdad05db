/*
 * Walks an upright capsule by sweeping it through the physics world and then setting the transform
 * directly. Update turns the input axes into a horizontal step and gravity into a vertical one,
 * and MoveInternal resolves both: out of overlaps, up by the step height, sideways along walls,
 * then down onto the ground. The downward probe sets grounded_, which the next move reads to
 * decide whether it may step up and snap down, so state carries over from one move to the next.
 */
#include "engine/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/PhysicsInternal.h"
#include "engine/Time.h"

namespace engine {
namespace {

using physics_detail::MakeTransform;
using physics_detail::QueryFilter;
using physics_detail::SweepHit;
using physics_detail::WorldImpl;

// Each pass deals with one obstacle, so a corner uses two; motion left after the last pass is
// dropped.
constexpr int kSlideIterations = 4;

struct Capsule {
    WorldImpl& world;
    mutable btCapsuleShape shape;
    Vector3 offset;
    QueryFilter filter;
    float skin;

    // The rotation is fixed at identity and the offset is not turned, so the capsule stays upright
    // however the body is rotated.
    btTransform At(const Vector3& feet) const { return MakeTransform(feet + offset, Quaternion(1, 0, 0, 0)); }

    // How far the capsule can move along `delta` keeping `skin` away; the hit, if any.
    float Reach(const Vector3& feet, const Vector3& delta, SweepHit* hitOut = nullptr) const {
        const float len = glm::length(delta);
        // Also guards the division below. hitOut stays untouched here and on a free sweep, so
        // callers pass a fresh SweepHit and test its collider.
        if (len < 1e-6f) return 0.f;
        SweepHit hit;
        if (!world.Sweep(shape, At(feet), At(feet + delta), filter, hit)) return len;
        const Vector3 dir = delta / len;
        // Makes the normal face against the motion, so a downward sweep cannot report a negative
        // normal.y.
        if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
        if (hitOut) *hitOut = hit;
        // A 0.5 move hit at fraction 0.4 with skin 0.02 gives 0.18. The clamp stops an obstacle
        // closer than the skin from pushing the capsule backwards.
        return std::max(hit.fraction * len - skin, 0.f);
    }

    // Pushes out of the deepest overlap and queries again, because one push can change the others.
    // The extra 1e-3 clears the surface instead of stopping right on it.
    Vector3 Depenetrate(Vector3 feet) const {
        for (int i = 0; i < 4; ++i) {
            const auto pens = world.Penetrations(shape, At(feet), filter);
            if (pens.empty()) break;
            const auto deepest = std::max_element(pens.begin(), pens.end(), [](const auto& a, const auto& b) { return a.depth < b.depth; });
            feet += deepest->normal * (deepest->depth + 1e-3f);
        }
        return feet;
    }

    // Moves up to the obstacle, then drops the part of the remainder that points into it. With a
    // remainder of (0.15, 0, 0.2) and a wall normal of (-1, 0, 0), the next pass moves (0, 0,
    // 0.2).
    Vector3 Slide(Vector3 feet, Vector3 move) const {
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(move);
            if (len < 1e-6f) break;
            SweepHit hit;
            const float reach = Reach(feet, move, &hit);
            const Vector3 dir = move / len;
            feet += dir * reach;
            if (!hit.collider) break;
            Vector3 rest = move - dir * reach;
            // Flattened so that a sloping face cannot turn a horizontal move into a vertical one;
            // height is handled in MoveInternal.
            Vector3 n(hit.normal.x, 0.f, hit.normal.z);
            const float nl = glm::length(n);
            if (nl < 1e-3f) break;  // floor or ceiling in the way of a flat move
            n /= nl;
            rest -= n * glm::dot(rest, n);
            move = rest;
        }
        return feet;
    }
};

}  // namespace

// A collider or body already on the object is left as it is. The sweeps use this class's own
// radius, height and center, not the collider's.
void FirstPersonController::Awake() {
    GameObject& go = gameObject();
    if (!go.GetComponent<CapsuleCollider>()) {
        auto* cap = go.AddComponent<CapsuleCollider>();
        // A trigger: the controller's own sweeps do the colliding; a solid kinematic capsule
        // would also shove loose boxes about.
        cap->SetIsTrigger(true);
        cap->SetRadius(radius);
        cap->SetHeight(height);
        cap->SetCenter(center);
    }
    if (!go.GetComponent<Rigidbody>()) {
        auto* body = go.AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
    }
}

void FirstPersonController::OnDisable() {
    verticalSpeed_ = 0.f;
    velocity_ = Vector3(0.f);
}

void FirstPersonController::Update() {
    if (!IsIdle) {
        velocity_ = Vector3(0.f);
        return;
    }
    const float dt = Time::deltaTime();
    // Written as a negation so that NaN is rejected too; dt is a divisor below.
    if (!(dt > 0.f)) return;
    const InputState& in = gameObject().runtime().input();
    glm::vec2 axes(in.GetAxis(horizontalAxis), in.GetAxis(verticalAxis));
    // Shrinks only long input: (1, 1) would otherwise walk 1.41 times too fast, while a
    // half-pushed stick stays slow.
    if (glm::length(axes) > 1.f) axes = glm::normalize(axes);
    Vector3 fwd = transform().forward();
    fwd.y = 0.f;
    // Looking straight up or down leaves no flat heading, hence the fallback.
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vector3(0, 0, 1);
    const Vector3 right(fwd.z, 0.f, -fwd.x);
    const Vector3 horizontal = (right * axes.x + fwd * axes.y) * (walkSpeed * dt);
    // Standing still on the ground where it was left: nothing to sweep this frame.
    if (grounded_ && glm::length(horizontal) < 1e-6f && restingValid_ && transform().position() == restingAt_) {
        velocity_ = Vector3(0.f);
        return;
    }
    if (grounded_) verticalSpeed_ = 0.f;
    verticalSpeed_ = std::max(verticalSpeed_ + gravity * dt, -50.f);
    const Vector3 done = MoveInternal(horizontal, verticalSpeed_ * dt);
    // Taken from the motion really made, so walking straight into a wall does not read as
    // walkSpeed.
    velocity_ = done / dt;
    restingValid_ = grounded_;
    restingAt_ = transform().position();
}

Vector3 FirstPersonController::Move(const Vector3& motion) {
    return MoveInternal(Vector3(motion.x, 0.f, motion.z), motion.y);
}

Vector3 FirstPersonController::MoveInternal(const Vector3& horizontal, float dy) {
    WorldImpl& world = PhysicsWorld::Of(gameObject().runtime()).impl();
    world.QuerySync();  // what moved since the last sync, as for any query
    const float r = std::max(radius, 0.01f);
    // Bullet's capsule height leaves out the caps: 1.8 - 2 * 0.3 = 1.2.
    Capsule cap{world, btCapsuleShape(r, std::max(height - 2.f * r, 0.f)), center, {}, skinWidth};
    cap.filter.layerMask = collisionMask;
    cap.filter.hitTriggers = false;
    cap.filter.ignoreRoot = &transform();
    cap.filter.collisionLayer = gameObject().layer;

    Transform& t = transform();
    const Vector3 start = t.position();
    Vector3 feet = cap.Depenetrate(start);
    const Vector3 up(0, 1, 0);
    float climbed = 0.f;
    // Lifts first so that the slide passes over low ledges. Reach limits the lift under a ceiling,
    // and climbed is taken back on the way down.
    if (grounded_ && glm::length(horizontal) > 1e-6f && stepOffset > 0.f) {
        climbed = cap.Reach(feet, up * stepOffset);
        feet.y += climbed;
    }
    feet = cap.Slide(feet, horizontal);
    if (dy > 0.f) feet.y += cap.Reach(feet, up * dy);
    const float fall = std::max(-dy, 0.f);
    // Looks further down while grounded, so that walking down stairs or ramps keeps contact
    // instead of starting a fall.
    const float snap = grounded_ ? stepOffset : 0.f;
    const float down = climbed + fall + snap;
    // The ground probe is a little thinner than the capsule, so that a wall it rubs along
    // does not count as ground. Any upward-facing contact below holds the body up (the edge
    // of a step included).
    const float pr = r * 0.9f;
    Capsule probe{world, btCapsuleShape(pr, std::max(height - 2.f * pr, 0.f)), center, cap.filter, skinWidth};
    SweepHit hit;
    float reach = down > 0.f ? probe.Reach(feet, -up * down, &hit) : 0.f;
    // 0.2 accepts surfaces up to about 78 degrees from level.
    if (hit.collider && hit.normal.y > 0.2f) {
        if (reach < 1e-4f) reach = 0.f;  // already standing: no creeping
        feet.y -= reach;
        grounded_ = true;
        verticalSpeed_ = 0.f;
    } else if (hit.collider) {
        // Too steep to stand on: the capsule comes down to it, but verticalSpeed_ is kept.
        feet.y -= reach;
        grounded_ = false;
    } else {
        // No ground within reach, so the snap distance is left out and only the lift and the real
        // fall are applied.
        feet.y -= climbed + fall;
        grounded_ = false;
    }
    t.SetPosition(feet);
    return feet - start;
}

}  // namespace engine
