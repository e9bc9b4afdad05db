/*
 * Turns the state of the navigation and physics worlds into plain lists of coloured lines and
 * triangles. CollectDebugDraw starts with an empty DebugDrawData and passes it to the two Append
 * functions, which add to it without clearing, so either can also be called on data that already
 * holds shapes. Nothing is kept between calls, so the result is a snapshot.
 */
#include "engine/DebugDraw.h"

#include <cmath>

#include "engine/ColliderGeometry.h"
#include "engine/GameObject.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

const Color kNavFill{0.1f, 0.55f, 0.9f, 0.35f};
const Color kNavEdge{0.05f, 0.3f, 0.6f, 0.9f};
const Color kObstacle{0.95f, 0.25f, 0.2f, 1.f};
const Color kAgent{0.2f, 0.9f, 0.3f, 1.f};
const Color kDestination{0.9f, 0.9f, 0.2f, 1.f};
const Color kStatic{0.55f, 0.6f, 0.7f, 1.f};
const Color kDynamic{0.3f, 0.85f, 0.35f, 1.f};
const Color kKinematic{0.95f, 0.85f, 0.25f, 1.f};
const Color kTrigger{1.f, 0.55f, 0.1f, 1.f};

// A flat ring in the XZ plane, made of 16 chords. The cast to float comes before the division; in
// integers i / n would be 0 for every start angle.
void Circle(DebugDrawData& out, const Vector3& c, float r, const Color& color) {
    constexpr int n = 16;
    for (int i = 0; i < n; ++i) {
        const float a0 = float(i) / n * 6.2831853f, a1 = float(i + 1) / n * 6.2831853f;
        out.lines.push_back({c + Vector3(std::cos(a0) * r, 0, std::sin(a0) * r),
                             c + Vector3(std::cos(a1) * r, 0, std::sin(a1) * r), color});
    }
}

}  // namespace

void AppendNavMeshDraw(Runtime& rt, DebugDrawData& out, const DebugDrawOptions& options) {
    NavigationWorld& nav = NavigationWorld::Of(rt);
    const Vector3 lift(0, options.navMeshLift, 0);
    if (options.navMesh) {
        for (const auto& poly : nav.Polygons()) {
            const auto& v = poly.vertices;
            // Fans out from vertex 0, which covers the polygon properly when it is convex: five
            // vertices give (0,1,2), (0,2,3) and (0,3,4). Writing i + 1 < size instead of i < size
            // - 1 keeps the unsigned arithmetic from wrapping on an empty polygon.
            for (std::size_t i = 1; i + 1 < v.size(); ++i) out.triangles.push_back({v[0] + lift, v[i] + lift, v[i + 1] + lift, kNavFill});
            // The modulo joins the last vertex back to the first.
            for (std::size_t i = 0; i < v.size(); ++i) out.lines.push_back({v[i] + lift, v[(i + 1) % v.size()] + lift, kNavEdge});
        }
    }
    if (options.obstacles) {
        for (const auto& ob : nav.Obstacles()) {
            const auto& v = ob.outline;
            for (std::size_t i = 0; i < v.size(); ++i) out.lines.push_back({v[i] + lift, v[(i + 1) % v.size()] + lift, kObstacle});
        }
    }
    if (options.agents) {
        for (NavMeshAgent* a : rt.FindObjectsOfType<NavMeshAgent>()) {
            if (!a->isActiveAndEnabled()) continue;
            const Vector3 p = a->transform().position() + lift;
            Circle(out, p, a->radius, kAgent);
            if (a->hasPath()) {
                const Vector3 d = a->destination() + lift;
                // A straight line to the destination, not the corners of the path.
                out.lines.push_back({p, d, kDestination});
                Circle(out, d, 0.1f, kDestination);
            }
        }
    }
}

void AppendColliderDraw(Runtime& rt, DebugDrawData& out) {
    PhysicsWorld& world = PhysicsWorld::Of(rt);
    std::vector<Vector3> seg;
    for (const Collider* c : world.colliders()) {
        if (!c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        Color color = kStatic;
        // Trigger is tested first, so a trigger on a moving body is still drawn as a trigger. A
        // collider without a body stays static.
        if (c->isTrigger()) color = kTrigger;
        else if (const Rigidbody* r = c->attachedRigidbody()) color = r->isKinematic ? kKinematic : kDynamic;
        // The buffer is shared by all colliders; without the clear, earlier outlines would be
        // drawn again in this colour.
        seg.clear();
        AppendColliderOutline(*c, seg);
        // Points are read in pairs, one pair per segment.
        for (std::size_t i = 0; i + 1 < seg.size(); i += 2) out.lines.push_back({seg[i], seg[i + 1], color});
    }
}

DebugDrawData CollectDebugDraw(Runtime& rt, const DebugDrawOptions& options) {
    DebugDrawData out;
    if (options.navMesh || options.obstacles || options.agents) AppendNavMeshDraw(rt, out, options);
    if (options.colliders) AppendColliderDraw(rt, out);
    return out;
}

}  // namespace engine
