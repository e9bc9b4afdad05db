#include "scenes/BuildingArt.h"

#include <string>
#include <string_view>

#include "content/Look.h"
#include "core/SavedKeys.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "scenes/Build.h"
#include "scenes/InteriorLights.h"
#include "scenes/ShopArt.h"

namespace scenes::art {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vector3;
namespace look = content::look;

constexpr float kWallHeight = 3.f, kSill = 0.75f, kHead = 2.35f;

engine::MeshRenderer* Mesh(GameObject* obj) { return obj->GetComponent<engine::MeshRenderer>(); }

// The shop's part of this name, built straight under its root.
GameObject* Part(Transform& root, std::string_view name) {
    for (Transform* child : root.children())
        if (child->gameObject().name == name) return &child->gameObject();
    return nullptr;
}

GameObject* Flat(const std::string& name, Transform* parent, Vector3 position, Vector3 size, const Color& color) {
    GameObject* obj = Shape(name, parent, MeshKind::Box, position, size, color);
    Mesh(obj)->castShadows = false;
    return obj;
}

// The sign's text follows the shop's saved name, which the guide lets the player set.
class ShopSignText : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;
    void Update() override {
        if (!text) return;
        std::string name = engine::SavedState::GetString(SavedKeys::kNameOfShop, "");
        text->text = name.empty() ? look::kDefaultShopName : name;
    }
};

// A wall segment `width` wide with a shop window in it: the wall's own box keeps its
// collider and stops being drawn; skins inside and out, posts, frame and glass take
// its place. The wall's local +z faces into the shop.
void CutWindow(GameObject& wall, float width) {
    if (auto* mr = wall.GetComponent<engine::MeshRenderer>()) mr->enabled = false;
    Transform* t = &wall.transform();
    const float glassWidth = width - 0.8f;
    for (float z : {0.05f, -0.05f}) {
        const bool inside = z > 0;
        Shape("WallSkin", t, MeshKind::Box, {0, 0, z}, {width, kSill, 0.1f}, inside ? look::kInnerBand : look::kFacade);
        Shape("WallSkin", t, MeshKind::Box, {0, kHead, z}, {width, kWallHeight - kHead, 0.1f},
              inside ? look::kInnerWall : look::kFacade);
    }
    Shape("Skirting", t, MeshKind::Box, {0, 0, 0.105f}, {width, 0.12f, 0.012f}, {0.24f, 0.27f, 0.31f, 1});
    for (float x : {-(width * 0.5f - 0.2f), width * 0.5f - 0.2f})
        Shape("WindowPost", t, MeshKind::Box, {x, kSill, 0}, {0.4f, kHead - kSill, 0.2f}, look::kFacade);
    Shape("WindowSill", t, MeshKind::Box, {0, kSill - 0.03f, 0}, {glassWidth + 0.1f, 0.06f, 0.3f}, look::kFacadeTrim);
    Shape("WindowHead", t, MeshKind::Box, {0, kHead - 0.05f, 0}, {glassWidth + 0.1f, 0.06f, 0.22f}, look::kFacadeTrim);
    Shape("WindowMullion", t, MeshKind::Box, {0, kSill, 0}, {0.06f, kHead - kSill, 0.12f}, look::kFacadeTrim);
    auto* glass = Mesh(Flat("WindowGlass", t, {0, kSill, 0}, {glassWidth, kHead - kSill, 0.02f}, look::kWindowGlass));
    glass->material->smoothness = 0.95f;
    // The awning over the window, leaning out over the pavement.
    GameObject* awning = Shape("Awning", t, MeshKind::Box, {0, kHead + 0.12f, -0.45f}, {glassWidth + 0.3f, 0.04f, 0.9f},
                               look::kAwning);
    awning->transform().SetLocalEulerAngles({-18, 0, 0});
}

void DressShopFront(Transform& root) {
    for (const char* name : {"WallSouthWest", "WallSouthEast"})
        if (GameObject* wall = Part(root, name)) CutWindow(*wall, 6.f);
    if (GameObject* lintel = Part(root, "Lintel")) Mesh(lintel)->material->color = look::kFacade;
    GameObject* sign = Part(root, "ShopSign");
    if (!sign) return;
    Mesh(sign)->material->color = look::kSignBoard;
    Shape("SignFrame", &sign->transform(), MeshKind::Box, {0, -0.04f, 0.01f}, {5.12f, 0.68f, 0.06f}, look::kFacadeTrim);
    // The name faces the street; the shop's front looks along -z.
    GameObject* label = Marker("ShopSignText", &sign->transform(), {0, 0.3f, -0.07f}, 180);
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 0.4f;
    text->bold = true;
    text->color = look::kSignText;
    text->text = look::kDefaultShopName;
    label->AddComponent<ShopSignText>()->text = text;
}

// The ceiling's tiles, and a frame round each light panel; the panels join the
// interior lights, which switch them with the time of day.
void DressCeiling(Transform& root, InteriorLights& lights) {
    if (GameObject* ceiling = Part(root, "Ceiling")) {
        Dress(*ceiling, CeilingTiles(), {14.4f / 1.2f, 10.4f / 1.2f}, 0.1f);
        Mesh(ceiling)->material->color = look::kCeiling;
    }
    for (Transform* child : root.children()) {
        GameObject& obj = child->gameObject();
        if (obj.name != "Lamp" && obj.name.find("Lamp") == std::string::npos) continue;
        auto* panel = obj.GetComponent<engine::MeshRenderer>();
        if (!panel || !panel->material->IsKeywordEnabled("_EMISSION")) continue;
        Flat("LampFrame", child, {0, 0.005f, 0}, {panel->size.x + 0.1f, 0.035f, panel->size.z + 0.1f}, look::kLampFrame);
        lights.panels.emplace_back(panel);
    }
    // Four warm lamps over the floor, lit from the evening on.
    for (float x : {-3.5f, 3.5f})
        for (float z : {2.5f, 7.5f}) {
            GameObject* lamp = Marker("InteriorLamp", &root, {x, 2.7f, z});
            auto* light = lamp->AddComponent<engine::Light>();
            light->type = engine::LightType::Point;
            light->color = look::kLampLight;
            light->intensity = look::kLampIntensity;
            light->range = look::kLampRange;
            light->shadows = false;
            light->enabled = false;
            lights.lamps.emplace_back(light);
        }
}

void Tree(Transform& root, float x, float z, float scale) {
    GameObject* tree = Marker("StreetTree", &root, {x, 0, z});
    Transform* t = &tree->transform();
    Shape("TreeBed", t, MeshKind::Box, {0, 0, 0}, {0.9f, 0.06f, 0.9f}, {0.36f, 0.27f, 0.2f, 1});
    Shape("TreeTrunk", t, MeshKind::Cylinder, {0, 0, 0}, Vector3(0.2f, 2.2f, 0.2f) * scale, look::kTrunk);
    Shape("TreeCrown", t, MeshKind::Sphere, {0, 1.7f * scale, 0}, Vector3(1.9f, 1.7f, 1.9f) * scale, look::kLeaves);
    Shape("TreeCrown", t, MeshKind::Sphere, {0.35f * scale, 2.5f * scale, -0.2f * scale}, Vector3(1.2f) * scale,
          look::kLeavesLight);
}

void StreetLamp(Transform& root, float x, float z) {
    GameObject* lamp = Marker("StreetLamp", &root, {x, 0, z});
    Transform* t = &lamp->transform();
    Shape("LampPost", t, MeshKind::Cylinder, {0, 0, 0}, {0.12f, 4.2f, 0.12f}, look::kLampPost);
    Shape("LampArm", t, MeshKind::Box, {0, 4.1f, -0.4f}, {0.08f, 0.08f, 0.9f}, look::kLampPost);
    auto* head = Mesh(Flat("LampHead", t, {0, 3.95f, -0.8f}, {0.3f, 0.12f, 0.45f}, {1, 0.95f, 0.8f, 1}));
    head->material->EnableKeyword("_EMISSION");
    head->material->emissionColor = {0.9f, 0.8f, 0.55f, 1};
}

// Houses across the road, each a few bays of windows over a shop front.
void HousesAcross(Transform& root) {
    constexpr float kFront = -15.6f, kDepth = 4.f;
    const float widths[] = {7, 6, 8, 6, 7, 8, 6};
    const float heights[] = {9, 7.5f, 10.5f, 8, 9.5f, 7, 9};
    float x = -25.f;
    for (int i = 0; i < 7; ++i) {
        const float w = widths[i], h = heights[i];
        const Color& c = look::kFacadesAcross[i % 6];
        GameObject* house = Shape("HouseAcross", &root, MeshKind::Box, {x + w * 0.5f, 0, kFront - kDepth * 0.5f},
                                  {w, h, kDepth}, c);
        Dress(*house, FacadeWindows(), {w / 4.f, h / 8.f}, 0.15f);
        Mesh(house)->material->color = c;
        Mesh(house)->castShadows = false;  // its shadow falls on the far side of the road
        Shape("HouseParapet", &house->transform(), MeshKind::Box, {0, h, 0}, {w + 0.1f, 0.35f, kDepth + 0.1f},
              {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1});
        x += w;
    }
    auto* far = Flat("FarPavement", &root, {0, 0, -14.8f}, {60, 0.02f, 1.6f}, {1, 1, 1, 1});
    Dress(*far, PavingSlabs(), {1.6f / 1.2f, 60.f / 1.2f}, 0.1f);
}

void DressStreet(Transform& root) {
    // The ground casts no shadow (nothing lies under it), which keeps the shadow pass
    // from filling its whole map with the road and the floor.
    for (const char* ground : {"Street", "ShopFloor"})
        if (GameObject* g = Part(root, ground)) Mesh(g)->castShadows = false;
    if (GameObject* street = Part(root, "Street")) Dress(*street, Asphalt(), {14.f / 3.f, 44.f / 3.f}, 0.15f);
    if (GameObject* pavement = Part(root, "Pavement")) {
        // Lifted a hair above the road it lies on, so the two never fight for a pixel.
        Dress(*pavement, PavingSlabs(), {5.f / 1.2f, 44.f / 1.2f}, 0.1f);
        Vector3 p = pavement->transform().localPosition();
        pavement->transform().SetLocalPosition({p.x, 0.f, p.z});
        Mesh(pavement)->castShadows = false;
    }
    Shape("Kerb", &root, MeshKind::Box, {0, 0, -5.05f}, {44, 0.12f, 0.25f}, look::kKerb);
    for (float x = -20.f; x <= 20.f; x += 4.f)
        Flat("LaneMark", &root, {x, 0.002f, -9.5f}, {2.f, 0.004f, 0.14f}, {0.95f, 0.95f, 0.9f, 1});
    // The crossing customers take from the door to the far side.
    for (float x = -1.5f; x <= 1.51f; x += 0.6f)
        Flat("CrossingStripe", &root, {x, 0.003f, -9.5f}, {0.32f, 0.004f, 8.2f}, {0.95f, 0.95f, 0.92f, 1});
    for (float x : {-17.f, -11.f, 6.f, 11.f, 17.f}) Tree(root, x, -4.55f, 1.f);
    for (float x : {-7.5f, 7.5f, 20.f, -20.f}) StreetLamp(root, x, -4.7f);
    HousesAcross(root);
}

}  // namespace

void DressBuilding(Transform& root) {
    auto* lights = root.gameObject().AddComponent<InteriorLights>();
    DressCeiling(root, *lights);
    DressShopFront(root);
    DressStreet(root);
}

void AddComingSoon(Transform& wall, bool thinAlongX, float inward) {
    // Tape across the face at eye height, and a notice on it, a little proud of the wall.
    const float off = 0.11f * inward;
    const Vector3 at = thinAlongX ? Vector3(off, 1.25f, 0) : Vector3(0, 1.25f, off);
    const Vector3 tape = thinAlongX ? Vector3(0.01f, 0.22f, 4.f) : Vector3(4.f, 0.22f, 0.01f);
    for (float dy : {-0.45f, 0.45f}) {
        GameObject* band = Flat("ComingSoonTape", &wall, at + Vector3(0, dy, 0), tape, {1, 1, 1, 1});
        Dress(*band, HazardStripes(), thinAlongX ? glm::vec2(1.f, 4.f / 0.22f) : glm::vec2(4.f / 0.22f, 1.f), 0.3f);
    }
    const Vector3 board = thinAlongX ? Vector3(0.015f, 0.7f, 2.2f) : Vector3(2.2f, 0.7f, 0.015f);
    Flat("ComingSoonBoard", &wall, at - Vector3(0, 0.2f, 0), board, look::kComingSoon);
    // Text faces along its transform's forward: turn it to look into the shop.
    const float yaw = thinAlongX ? (inward > 0 ? 90.f : -90.f) : (inward > 0 ? 0.f : 180.f);
    GameObject* label = Marker("ComingSoonText", &wall, at + Vector3(thinAlongX ? off * 0.2f : 0, 0.15f,
                                                                   thinAlongX ? 0 : off * 0.2f), yaw);
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 0.26f;
    text->bold = true;
    text->color = look::kComingSoonInk;
    text->text = "COMING SOON";
}

}  // namespace scenes::art
