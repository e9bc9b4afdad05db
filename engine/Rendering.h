// What the front end draws: cameras, mesh renderers with materials, lights, the sky
// and the screen. Plain data the game sets; headless, nothing reads it and it costs
// nothing. Meshes are procedural shapes described by kind and size.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

using Color = glm::vec4;  // linear RGBA, 0..1

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes; empty: a flat colour named by `name`
    Color tint{1, 1, 1, 1};           // used when there are no pixels
};
using TextureRef = std::shared_ptr<const Texture>;

// The texture property the lit shader draws a material's picture from.
inline constexpr const char* kMainTexture = "_MainTex";

// A material: colour, named textures and keywords such as "_EMISSION".
class Material {
public:
    std::string name;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};
    float smoothness = 0.2f;
    // How many times "_MainTex" repeats across each face of the mesh (u, v).
    glm::vec2 textureScale{1, 1};
    // The part of "_MainTex" this material shows (u, v of its corner, width, height):
    // one picture of an atlas many materials share, so they still draw together.
    glm::vec4 textureRect{0, 0, 1, 1};

    void SetTexture(const std::string& property, TextureRef texture) { textures_[property] = std::move(texture); }
    TextureRef GetTexture(const std::string& property) const {
        auto it = textures_.find(property);
        return it == textures_.end() ? nullptr : it->second;
    }
    void EnableKeyword(const std::string& k) { keywords_.insert(k); }
    void DisableKeyword(const std::string& k) { keywords_.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) > 0; }

private:
    std::map<std::string, TextureRef> textures_;
    std::set<std::string> keywords_;
};
using MaterialRef = std::shared_ptr<Material>;

enum class MeshKind {
    Box, Sphere, Cylinder, Capsule, Plane, Quad,
    // Product packs. Each fills the unit box, stands on its base and shows its printed
    // label (the material's texture rectangle) on its front and back.
    Carton, Bottle, SauceBottle, Can, Jar, Tub, Bag, Pouch, Fruit, Banana, Loaf, Bar, Wedge, Roll, Pack,
    // People, low-poly: a head, a hair cap, a tapered torso, a limb, a hand or shoe.
    Head, HairCap, Torso, Limb, Hand,
};

// How a product pack's texture coordinates use its picture (0..1 within the material's
// texture rectangle, v upwards): the printed label above `kArtBottom`; below it a strip,
// plain in the pack's colour on the left half and in its trim colour (cap, lid, seal,
// stem) on the right half, which the pack's unprinted faces sample.
namespace label {
inline constexpr float kArtBottom = 0.125f;
inline constexpr float kPlainU = 0.25f, kTrimU = 0.75f, kStripV = 0.0625f;
}  // namespace label

// Draws a procedural mesh of the given kind: a unit shape scaled by `size` around
// `center`, in the object's local space.
class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    glm::vec3 size{1, 1, 1};
    glm::vec3 center{0, 0, 0};
    MaterialRef material = std::make_shared<Material>();
    bool enabled = true;
    bool castShadows = true;
};

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1.f;
    float range = 10.f;  // point and spot
    bool enabled = true;
    bool shadows = true;
};

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Resolution {
    int width = 0, height = 0;
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// Screen size and orientation; the front end keeps it current, headless it is fixed.
struct Screen {
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // The full-screen resolutions the display offers, lowest first; empty where the
    // platform lists none (headless, and the desktop window, which sizes itself).
    static const std::vector<Resolution>& resolutions();
    static void SetResolutions(std::vector<Resolution> list);
    static bool fullScreen();
    // Asks for a resolution and full-screen state; the last one asked for is kept
    // for the front end to apply.
    static void SetResolution(int width, int height, bool fullscreen);
    static std::optional<Resolution> requestedResolution();
    static bool sleepTimeoutNever();
    static void SetSleepTimeoutNever(bool never);
};

// A perspective camera looking along its transform's forward axis (+Z).
class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.05f;
    float farClipPlane = 200.f;
    Color backgroundColor{0.5f, 0.7f, 0.9f, 1.f};
    bool enabled = true;

    // The camera tagged "MainCamera" that is active, or null.
    static Camera* main();

    // A ray from the camera through a screen point in pixels (origin bottom-left).
    Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
    // Where a world point lands on the screen, in pixels; z is the distance ahead.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
};

enum class ShadowQuality { Disable, HardOnly, All };

// Scene-wide look: the sky, ambient light, shadows.
struct RenderSettings {
    MaterialRef skybox;  // its "_MainTex" is the sky picture
    Color ambientLight{0.35f, 0.35f, 0.4f, 1.f};
    ShadowQuality shadows = ShadowQuality::All;
    static RenderSettings& Get();  // of the running runtime
};

}  // namespace engine
