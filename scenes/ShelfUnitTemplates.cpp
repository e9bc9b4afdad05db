/*
 * Puts shelf units together from plain shapes, colliders and components, and registers builders
 * for the units and packed boxes on sale. Scene units and bought units both go through FillUnit,
 * which sets sections side by side and lists them in a ShelfManager, so a change there reaches
 * both. AddShelfSpawner creates the spawner and its prefabs, and WireShelfSpawner later gives that
 * same spawner the player's eyes and the HUD button. UnitPicture draws its view separately and
 * shares only LookOf's colours and the kind's data, so a changed mesh does not change the picture.
 */
#include "scenes/ShelfUnitTemplates.h"

#include <algorithm>
#include <cmath>

#include "content/Boxes.h"
#include "engine/Audio.h"
#include "engine/Layers.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "player/Box.h"
#include "player/InteractableObjects.h"
#include "player/PriceTagTap.h"
#include "player/ShelfManager.h"
#include "player/ShelfSpawner.h"
#include "scenes/AimHighlight.h"
#include "scenes/Build.h"
#include "scenes/FixtureArt.h"
#include "scenes/HudBuild.h"
#include "content/Tags.h"

namespace scenes {

using content::ShelfUnitKind;
using engine::Color;
using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vector3;

namespace {

// The colours of one look. Pass the constants below by reference: BuildSection tells the rack by
// the address of its look, and a copy would not match.
struct UnitLook {
    Color frame, board;
};

const UnitLook kShelfLook{{0.30f, 0.45f, 0.62f, 1}, {0.85f, 0.86f, 0.88f, 1}};
const UnitLook kFridgeLook{{0.88f, 0.93f, 0.98f, 1}, {0.88f, 0.93f, 0.98f, 1}};
const UnitLook kRackLook{{0.55f, 0.38f, 0.24f, 1}, {0.70f, 0.52f, 0.33f, 1}};
const Color kCardboard{0.72f, 0.55f, 0.36f, 1}, kTape{0.86f, 0.78f, 0.60f, 1};

// In metres. The pitch exceeds the width by 0.05, which is the gap between neighbouring sections.
constexpr float kSectionWidth = 1.2f, kSectionPitch = 1.25f, kUnitHeight = 1.8f, kUnitDepth = 0.5f;

// Three sections give 3 * 1.25 + 0.05 = 3.80, while the sections themselves span 3.70, so 0.05 is
// left over at each end.
float UnitWidth(int sections) { return static_cast<float>(sections) * kSectionPitch + 0.05f; }

// The fridge flag wins over the slot, the same order BuildPackedBox uses to choose its component.
const UnitLook& LookOf(const ShelfUnitKind& kind) {
    if (kind.fridge) return kFridgeLook;
    return kind.slot == content::PackedSlot::Rack ? kRackLook : kShelfLook;
}

// A section of a unit: frame, three boards, eight product slots, a price tag.
InteractableObjects* BuildSection(const std::string& name, Transform* unit, float x, bool fridge, const UnitLook& look) {
    GameObject* sec = Marker(name, unit, {x, 0, 0});
    sec->layer = content::InteractableLayer();
    AddBoxCollider(*sec, {kSectionWidth, kUnitHeight, kUnitDepth});
    Shape("Back", &sec->transform(), MeshKind::Box, {0, 0, -0.23f}, {1.2f, 1.8f, 0.04f}, look.frame);
    for (float y : {0.02f, 0.5f, 1.1f}) {
        Shape("Board", &sec->transform(), MeshKind::Box, {0, y, 0}, {1.18f, 0.03f, 0.48f}, look.board);
        art::AddPriceRail(sec->transform(), y);  // along the board's front edge
    }
    if (fridge) art::AddFridgeFront(sec->transform());
    // Compares addresses, not colours, so another look with equal colours would get no crates.
    if (&look == &kRackLook) art::AddFruitCrates(sec->transform());
    auto* io = sec->AddComponent<InteractableObjects>();
    io->type = enums::Type::Shelf;
    io->isFridge = fridge;
    int slot = 0;
    // These heights are the upper two boards' 0.5 and 1.1 plus the board thickness of 0.03, so
    // products stand on the boards; the lowest board has no slots. The list order is 0 to 3 on the
    // lower row and 4 to 7 on the upper, from negative to positive x.
    for (float y : {0.53f, 1.13f})
        for (float sx : {-0.42f, -0.14f, 0.14f, 0.42f})
            io->productsPlaceHolderShelf.emplace_back(
                &Marker("Slot" + std::to_string(slot++), &sec->transform(), {sx, y, 0.02f})->transform());
    // The tag: a card on the front of the lower board, big enough to find and to tap,
    // with the price written on it.
    GameObject* card = SolidBox("PriceTagCard", &sec->transform(), {0, 0.36f, 0.25f}, {0.34f, 0.13f, 0.02f},
                                {1.0f, 0.93f, 0.55f, 1});
    card->AddComponent<PriceTagTap>()->section = io;
    // The card's face lies at z 0.25 + 0.01 = 0.26. The text sits 0.005 in front of it, since any
    // further back it would sink into the card.
    GameObject* tag = Marker("PriceTag", &sec->transform(), {0, 0.42f, 0.265f});
    auto* text = tag->AddComponent<engine::Text>();
    text->fontSize = 0.08f;  // world text: metres
    text->color = {0.1f, 0.1f, 0.1f, 1};
    io->priceTag = text;
    GameObject* iconObj = Marker("Icon", &sec->transform(), {-0.15f, 0.42f, 0.26f});
    io->icon = iconObj->AddComponent<engine::Image>();
    AddAimHighlight(*sec);  // the whole section glows while aimed at, so neighbours are told apart
    return io;
}

// Sections side by side, the stand point in front, a fridge's top.
ShelfManager* FillUnit(GameObject& unit, int sections, bool fridge, const UnitLook& look) {
    unit.tag = content::kTagShelf;  // the shelf mover carries it
    auto* sm = unit.AddComponent<ShelfManager>();
    for (int i = 0; i < sections; ++i) {
        // Centres the row on the unit's origin: three sections stand at -1.25, 0 and 1.25, two at
        // -0.625 and 0.625.
        const float x = (static_cast<float>(i) - static_cast<float>(sections - 1) / 2.f) * kSectionPitch;
        sm->shelfList.emplace_back(
            BuildSection(unit.name + "Section" + std::to_string(i + 1), &unit.transform(), x, fridge, look));
    }
    // The unit's front is at z 0.25, so this point keeps 0.8 between a customer and the shelf.
    sm->shelfPositions.emplace_back(&Marker("StandPoint", &unit.transform(), {0, 0, 1.05f})->transform());
    const float width = UnitWidth(sections);
    if (fridge) Shape("FridgeTop", &unit.transform(), MeshKind::Box, {0, 1.8f, -0.05f}, {width, 0.25f, 0.6f}, look.frame);
    else art::AddGondolaEnds(unit.transform(), width * 0.5f - 0.01f);
    return sm;
}

// A bought unit: customers walk around it from the moment it stands, without the mesh
// being built again.
void BuildBoughtUnit(GameObject& root, const ShelfUnitKind& kind) {
    FillUnit(root, kind.sections, kind.fridge, LookOf(kind));
    // Units from BuildShelfUnit get no obstacle of this kind; it belongs to units that appear
    // while the shop is running.
    auto* obstacle = root.AddComponent<engine::NavMeshObstacle>();
    obstacle->shape = engine::NavMeshObstacleShape::Box;
    // The unit's origin is on the floor, so the obstacle's centre is raised by half the height.
    obstacle->center = {0, kUnitHeight / 2, 0};
    // Three sections give 3.75, slightly less than the 3.80 that UnitWidth returns for the unpack
    // zone.
    obstacle->size = {static_cast<float>(kind.sections) * kSectionPitch, kUnitHeight, kUnitDepth};
}

// A flat-packed unit in a cardboard box, the kind's colour on a label at the front.
void BuildPackedBox(GameObject& root, const ShelfUnitKind& kind) {
    const Vector3 size = content::kPackedBoxSize;
    AddBoxCollider(root, size);
    Shape("Carton", &root.transform(), MeshKind::Box, {0, 0, 0}, size, kCardboard);
    // The tape rises 0.015 above the carton and reaches 0.005 past each end, so its faces do not
    // coincide with the carton's and flicker.
    Shape("Tape", &root.transform(), MeshKind::Box, {0, size.y - 0.005f, 0}, {0.14f, 0.02f, size.z + 0.01f}, kTape);
    // Both z faces get a label, half sunk into the carton, so the colour shows from either side.
    for (float side : {-1.f, 1.f})
        Shape("Label", &root.transform(), MeshKind::Box, {0, size.y * 0.4f, side * size.z / 2}, {0.7f, 0.45f, 0.02f},
              LookOf(kind).frame);
    Box* box = kind.fridge                                  ? root.AddComponent<BoxFridge>()
               : kind.slot == content::PackedSlot::Rack ? root.AddComponent<BoxFruitRack>()
                                                            : root.AddComponent<Box>();
    box->interactionRange = content::kUnpackReach;
    // The ground the unit will stand on, centred on the box as the unit will be.
    GameObject* zone = Marker("UnpackTrigger", &root.transform(), {0, 0, 0});
    // UnitWidth includes the unit's ends, so the tested ground covers the full width, 3.80 for
    // three sections, and not just the box's own footprint.
    AddBoxCollider(*zone, {UnitWidth(kind.sections), kUnitHeight, kUnitDepth}, true);
    zone->AddComponent<OnTriggerUnpack>();
    // Layer numbers become single bits here and are joined into a mask; the plain numbers would
    // select other layers.
    box->boxLayer = (1 << engine::layers::Default) | (1 << content::InteractableLayer());
}

}  // namespace

// The kinds table is not consulted here: a scene unit has three sections and is either a fridge or
// a plain shelf, never a rack.
ShelfManager* BuildShelfUnit(const std::string& name, Transform* parent, Vector3 at, float yaw, bool fridge) {
    GameObject* unit = Marker(name, parent, at, yaw);
    return FillUnit(*unit, 3, fridge, fridge ? kFridgeLook : kShelfLook);
}

ShelfSpawner* AddShelfSpawner(engine::Runtime& rt) {
    GameObject* obj = rt.CreateObject("ShelfSpawner");
    obj->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* spawner = obj->AddComponent<ShelfSpawner>();
    spawner->spawnLocation = &Marker("PackedBoxSpot", nullptr, content::kPackedBoxSpot)->transform();
    for (const ShelfUnitKind& kind : content::kShelfUnitKinds) {
        // The builders can run long after this loop, so they capture a pointer to the table's
        // entry, which outlives the loop variable.
        const ShelfUnitKind* k = &kind;
        engine::PrefabRef box = engine::RegisterPrefab(kind.boxName, [k](GameObject& root) { BuildPackedBox(root, *k); });
        engine::PrefabRef unit = engine::RegisterPrefab(kind.unitName, [k](GameObject& root) { BuildBoughtUnit(root, *k); });
        // Wrapping one side in std::string compares the text rather than two pointers. The comma
        // keeps both assignments under the one condition, so a kind's box and unit are set
        // together. A kind that matches none of the three tests is still registered, but the
        // spawner gets no reference to it.
        if (kind.kind == std::string(content::kShelfKind)) spawner->boxPrefab = box, spawner->shelfPrefab = unit;
        if (kind.kind == std::string(content::kFruitRackKind)) spawner->boxRackPrefab = box, spawner->fruitRackPrefab = unit;
        if (kind.kind == std::string(content::kFridgeKind)) spawner->boxFridgePrefab = box, spawner->FridgePrefab = unit;
    }
    return spawner;
}

void WireShelfSpawner(ShelfSpawner& spawner, Transform& eyes, Transform& hud) {
    spawner.player = &eyes;
    // The button's callback holds this reference and tests it on each click, so a click without a
    // spawner does nothing.
    engine::Ref<ShelfSpawner> s = &spawner;
    engine::Button* button = TextButton("UnpackButton", &hud, {0.5f, 0}, {0, 260}, {340, 120}, "UNPACK", hud::kGreen,
                                        [s] { if (s) s->OnUnpackButton(); });
    button->gameObject().SetActive(false);  // shown while the player looks at a packed box in reach
    spawner.unpackButton = &button->gameObject();
}

// Paints a new texture on each call; nothing is cached here.
engine::TextureRef UnitPicture(const ShelfUnitKind& kind) {
    const UnitLook& look = LookOf(kind);
    auto tex = std::make_shared<engine::Texture>();
    tex->name = std::string(kind.kind) + " picture";
    tex->width = tex->height = 48;
    // Zero alpha leaves the area around the unit transparent, because put sets alpha to 255 only
    // where it draws.
    tex->rgba.assign(48 * 48 * 4, 0);
    const int columns = kind.sections;
    // Has no bounds check, so x and y must lie within 0 to 47, and the colour parts within 0 to 1.
    auto put = [&](int x, int y, const Color& c) {
        unsigned char* px = &tex->rgba[static_cast<std::size_t>((y * 48 + x) * 4)];
        px[0] = static_cast<unsigned char>(c.r * 255);
        px[1] = static_cast<unsigned char>(c.g * 255);
        px[2] = static_cast<unsigned char>(c.b * 255);
        px[3] = 255;
    };
    // The unit from the front: its frame, a board every third of its height, the
    // sections' dividers, and a fridge's top.
    const int left = kind.sections == 2 ? 10 : 3, right = 47 - left, top = kind.fridge ? 4 : 8, bottom = 44;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const bool edge = x - left < 2 || right - x < 2 || y - top < 2 || bottom - y < 2;
            // Counted from the bottom at 44, boards fall on rows 43 to 44, 31 to 32 and 19 to 20;
            // the lowest is hidden by the edge.
            const bool board = (bottom - y) % 12 < 2;
            // Whole-number division, so the kind needs at least one section. Two sections give (37
            // - 10) / 2 = 13 and a divider at x 23, in the middle.
            const int sectionWidth = (right - left) / columns;
            const bool divider = (x - left) % sectionWidth < 1;
            const bool lid = kind.fridge && y - top < 5;
            // Frame parts win over boards, and boards over the pale filling, so dividers run
            // unbroken across the shelves.
            put(x, y, edge || divider || lid ? look.frame : board ? look.board : Color{0.96f, 0.96f, 0.94f, 1});
        }
    return tex;
}

}  // namespace scenes
