/*
 * Builds a person out of simple meshes and paints the face they wear. BuildBody turns the
 * appearance's height into one scale, then adds torso, head, hair, arms and legs as named children
 * of the character. The children sit at foot level and their meshes are raised by their own
 * centres, so heights here are measured from the ground. The face texture is painted in code on
 * first use.
 */
#include "scenes/CharacterBody.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

using engine::Color;
using engine::MeshKind;
using engine::Vector3;

engine::MeshRenderer* Add(engine::GameObject& obj, MeshKind kind, Vector3 center, Vector3 size, const Color& color) {
    return AddMesh(obj, kind, center, size, color);
}

// Makes an empty child to carry meshes; those added to it share its transform and so move as one.
engine::GameObject* Part(engine::GameObject& parent, const char* name, Vector3 at) {
    engine::GameObject* g = engine::GameObject::Create(name, &parent.transform());
    g->transform().SetLocalPosition(at);
    return g;
}

// An arm hanging from its shoulder: sleeve, forearm and hand, all turning together.
void Arm(engine::GameObject& body, const char* name, float side, float s, const content::Appearance& look) {
    // At scale 1 the shoulder is at 1.42, the sleeve ends at 1.13 and the hand is centred at 0.83.
    // The side is -1 or 1 and only mirrors x.
    const float shoulderY = 1.42f * s, shoulderX = side * (0.19f * look.build + 0.05f);
    engine::GameObject* arm = Part(body, name, {shoulderX, 0, 0});
    // The square root makes arms thicken more slowly than the build: a build of 1.4 gives arms
    // about 1.18 times as thick.
    const float upper = 0.29f * s, lower = 0.26f * s, w = 0.085f * std::sqrt(look.build);
    Add(*arm, MeshKind::Limb, {0, shoulderY - upper * 0.5f, 0}, {w, upper, w}, look.shirt);
    // The extra 0.01 lifts the forearm into the sleeve, so no gap shows at the elbow.
    Add(*arm, MeshKind::Limb, {0, shoulderY - upper - lower * 0.5f + 0.01f, 0}, {w * 0.85f, lower, w * 0.85f},
        look.longSleeves ? look.shirt : look.skin);
    Add(*arm, MeshKind::Hand, {0, shoulderY - upper - lower - 0.04f * s, 0.005f}, {0.07f, 0.1f * s, 0.055f}, look.skin);
}

// A leg from its hip: trouser leg and shoe.
void Leg(engine::GameObject& body, const char* name, float side, float s, const content::Appearance& look) {
    const float hipY = 0.9f * s;
    engine::GameObject* leg = Part(body, name, {side * 0.095f * look.build, 0, 0});
    const float w = 0.13f * look.build;
    // At scale 1 the trouser leg runs from 0.05 to the hip at 0.9. The shoe below is not scaled:
    // it fills 0 to 0.09, so the sole stays on the ground at any height and the trouser end is
    // hidden in it.
    Add(*leg, MeshKind::Limb, {0, (hipY + 0.05f) * 0.5f, 0}, {w, hipY - 0.05f, w * 1.05f}, look.trousers);
    Add(*leg, MeshKind::Hand, {0, 0.045f, 0.04f}, {0.11f, 0.09f, 0.25f}, look.shoes);
}

}  // namespace

// Returns the renderer so that a caller can go on to change it, as the head does to take its face
// texture.
engine::MeshRenderer* AddMesh(engine::GameObject& part, engine::MeshKind kind, engine::Vector3 center,
                              engine::Vector3 size, const engine::Color& color) {
    auto* mr = part.AddComponent<engine::MeshRenderer>();
    mr->mesh = kind;
    mr->center = center;
    mr->size = size;
    mr->material->color = color;
    mr->material->smoothness = 0.15f;
    return mr;
}

engine::TextureRef FaceTexture() {
    static const engine::TextureRef face = [] {
        // Wrapped once round the head, the face in the middle (u 0.5), v upwards. White
        // shows the skin colour as it is; the features darken it.
        constexpr int kW = 128, kH = 64;
        auto tex = std::make_shared<engine::Texture>();
        tex->name = "face";
        tex->width = kW;
        tex->height = kH;
        // Starts opaque white. The loop below writes only the three colour channels, so alpha
        // stays at 255.
        tex->rgba.assign(kW * kH * 4, 255);
        auto ellipse = [](float u, float v, float cu, float cv, float ru, float rv) {
            const float du = (u - cu) / ru, dv = (v - cv) / rv;
            // Gives 1 inside the ellipse and fades to 0 at its rim over the outer sixth, which
            // softens the edge: at 0.9 of the radius the result is 0.6.
            return std::clamp((1.f - std::sqrt(du * du + dv * dv)) * 6.f, 0.f, 1.f);
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Samples at pixel centres, so the columns lie evenly on both sides of u 0.5.
                const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
                glm::vec3 c(1.f);
                const float cheek = std::max(ellipse(u, v, 0.43f, 0.40f, 0.03f, 0.06f), ellipse(u, v, 0.57f, 0.40f, 0.03f, 0.06f));
                c = glm::mix(c, glm::vec3(1.f, 0.78f, 0.78f), cheek * 0.5f);
                const float eyes = std::max(ellipse(u, v, 0.455f, 0.53f, 0.012f, 0.06f), ellipse(u, v, 0.545f, 0.53f, 0.012f, 0.06f));
                c = glm::mix(c, glm::vec3(0.10f, 0.08f, 0.08f), eyes);
                // Each feature is mixed over the ones before it, so the glint has to come after
                // the eyes or they would cover it.
                const float glint = std::max(ellipse(u, v, 0.459f, 0.56f, 0.004f, 0.018f), ellipse(u, v, 0.549f, 0.56f, 0.004f, 0.018f));
                c = glm::mix(c, glm::vec3(1.f), glint);
                const float brows = std::max(ellipse(u, v, 0.452f, 0.655f, 0.022f, 0.016f), ellipse(u, v, 0.548f, 0.655f, 0.022f, 0.016f));
                c = glm::mix(c, glm::vec3(0.35f, 0.24f, 0.2f), brows * 0.8f);
                // A smile: a thin arc under the nose.
                const float du = (u - 0.5f) / 0.035f, arc = 0.33f + 0.05f * du * du;
                // The arc's middle is at v 0.33 and its ends at 0.38, which turns the corners up.
                // The line is full within about 0.011 of the arc and gone at 0.022.
                const float smile = std::abs(du) < 1.f ? std::clamp((0.022f - std::abs(v - arc)) * 90.f, 0.f, 1.f) : 0.f;
                c = glm::mix(c, glm::vec3(0.62f, 0.28f, 0.26f), smile);
                unsigned char* px = &tex->rgba[static_cast<std::size_t>((y * kW + x) * 4)];
                for (int i = 0; i < 3; ++i) px[i] = static_cast<unsigned char>(std::lround(std::clamp(c[i], 0.f, 1.f) * 255.f));
            }
        return tex;
    }();
    return face;
}

void BuildBody(engine::GameObject& character, const content::Appearance& look) {
    // The scale is 1 for a height of 1.75 and 0.8 for 1.4. Heights outside 1.2 to 2.2 are pulled
    // to the nearest limit.
    const float s = std::clamp(look.height, 1.2f, 2.2f) / 1.75f;
    const float b = std::clamp(look.build, 0.7f, 1.4f);
    engine::GameObject* torso = Part(character, "Torso", {0, 0, 0});
    // At scale 1 the torso spans 0.85 to 1.45, overlapping the tops of the legs and the shoulders.
    Add(*torso, MeshKind::Torso, {0, 1.15f * s, 0}, {0.44f * b, 0.6f * s, 0.26f * b}, look.shirt);

    engine::GameObject* head = Part(character, "Head", {0, 0, 0});
    const Vector3 headSize{0.21f * s, 0.25f * s, 0.23f * s};
    // Placed by its top: the crown lands exactly at the scaled height, 1.75 at scale 1.
    const Vector3 headAt{0, 1.75f * s - headSize.y * 0.5f, 0};
    Add(*head, MeshKind::Head, headAt, headSize, look.skin)->material->SetTexture(engine::kMainTexture, FaceTexture());
    // Hair is 8% larger than the head so that it lies outside the skin instead of on the same
    // surface.
    const Vector3 cap = headSize * 1.08f;
    switch (look.hairStyle) {
        case content::HairStyle::Bald: break;
        case content::HairStyle::Short: Add(*head, MeshKind::HairCap, headAt + Vector3(0, 0.01f, -0.005f), cap, look.hair); break;
        case content::HairStyle::Long:
            Add(*head, MeshKind::HairCap, headAt + Vector3(0, 0.01f, -0.005f), cap, look.hair);
            // The fall of hair behind the neck, set lower and further back than the cap.
            Add(*head, MeshKind::Limb, headAt + Vector3(0, -0.1f * s, -0.07f * s), {0.2f * s, 0.22f * s, 0.09f * s}, look.hair);
            break;
        case content::HairStyle::Bun:
            Add(*head, MeshKind::HairCap, headAt + Vector3(0, 0.01f, -0.005f), cap, look.hair);
            Add(*head, MeshKind::Head, headAt + Vector3(0, 0.1f * s, -0.09f * s), {0.1f, 0.1f, 0.1f}, look.hair);
            break;
        case content::HairStyle::Cap:
            // The shop's cap in the shirt's colour, its peak out front.
            Add(*head, MeshKind::HairCap, headAt + Vector3(0, 0.02f, -0.005f), cap * 1.02f, look.shirt);
            Add(*head, MeshKind::Box, headAt + Vector3(0, 0.06f * s, headSize.z * 0.55f), {0.16f * s, 0.015f, 0.09f * s},
                look.shirt);
            break;
    }
    Arm(character, "LeftArm", -1.f, s, look);
    Arm(character, "RightArm", 1.f, s, look);
    Leg(character, "LeftLeg", -1.f, s, look);
    Leg(character, "RightLeg", 1.f, s, look);
}

}  // namespace scenes
