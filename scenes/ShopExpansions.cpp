/*
 * Builds what the player can add to the shop and links it to its handlers: four floor areas, extra
 * counters, the storage room and the shelf mover. BuildShopExpansions runs the steps in order and
 * finds the closing walls, main desk and storage door by name, so these must exist before their
 * lookup; a missing one is tolerated. The areas and the storage room are built in full at once,
 * while closing walls, inactive objects and the door's layer hold them back. The handlers receive
 * references to these objects here. The HUD controls and the shop tab come last because they need
 * the UI and the finished handlers.
 */
#include "scenes/ShopExpansions.h"

#include <string>

#include "content/Expansions.h"
#include "content/ShopLayout.h"
#include "engine/Colliders.h"
#include "engine/Layers.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "player/ShelfHandler.h"
#include "progression/LisenceExpansionHandle.h"
#include "progression/ServicesHandler.h"
#include "progression/UIManager.h"
#include "scenes/Build.h"
#include "scenes/BuildingArt.h"
#include "scenes/HudBuild.h"
#include "scenes/ShopArt.h"
#include "scenes/ShopProps.h"
#include "scenes/ShopScreen.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vector3;

namespace {

using namespace palette;
const Color kNewFloor{0.80f, 0.83f, 0.86f, 1};
// Shared by walls and roofs. The wall picture in ShopArt also assumes 3 m, so a new height must be
// matched there or its bands will stretch.
constexpr float kWallHeight = 3.f;

void Roof(const std::string& name, Transform* root, Vector3 centre, Vector3 size) {
    auto* roof = Shape(name, root, MeshKind::Box, {centre.x, kWallHeight, centre.z}, {size.x + 0.4f, 0.1f, size.z + 0.4f},
                       {0.96f, 0.96f, 0.95f, 1})->GetComponent<engine::MeshRenderer>();
    // The slab covers the whole room, so its shadow would darken the floor and everything on it.
    roof->castShadows = false;
    roof->material->EnableKeyword("_EMISSION");
    // A dim glow keeps the underside from looking black, as it faces away from light coming from
    // above.
    roof->material->emissionColor = {0.45f, 0.45f, 0.44f, 1};
    // Shapes are placed by their base, so a lamp 0.04 high at 2.96 ends exactly at the roof's
    // underside.
    auto* lamp = Shape(name + "Lamp", root, MeshKind::Box, {centre.x, kWallHeight - 0.04f, centre.z}, {1.2f, 0.04f, 0.3f},
                       {1, 1, 0.95f, 1})->GetComponent<engine::MeshRenderer>();
    lamp->castShadows = false;
    lamp->material->EnableKeyword("_EMISSION");
    lamp->material->emissionColor = {0.9f, 0.9f, 0.85f, 1};
}

// An area's floor (not the shop's until bought), its outer walls and its roof.
GameObject* BuildArea(int index, Transform* root) {
    // The index must be 0 to 3. The first two are the areas on the street, the others lie behind
    // them.
    const content::ExpansionArea& a = content::kExpansionAreas[static_cast<std::size_t>(index)];
    const std::string n = std::to_string(index + 1);
    // The floor is lowered by its own thickness, so its top is at y 0, level with the walls' feet.
    GameObject* floor = SolidBox("ExpansionFloor" + n, root, {a.floorCentre.x, -a.floorSize.y, a.floorCentre.z},
                                 a.floorSize, kNewFloor);
    // Points away from the shop's middle line: -1 for an area at negative x, otherwise 1.
    const float side = a.floorCentre.x < 0 ? -1.f : 1.f;
    // The 0.1 is half a wall's thickness, so the wall's inner face touches the floor's edge. A
    // floor 6 wide centred at x 10 would put the wall's centre at 13.1.
    const float outerX = a.floorCentre.x + side * (a.floorSize.x * 0.5f + 0.1f);
    const float north = a.floorCentre.z + a.floorSize.z * 0.5f + 0.1f, south = a.floorCentre.z - a.floorSize.z * 0.5f - 0.1f;
    const std::string wall(content::kTagWall);
    // The extra 0.4 is two wall thicknesses, so the wall reaches the outer corners and leaves no
    // slit.
    SolidBox("ExpansionOuterWall" + n, root, {outerX, 0, a.floorCentre.z}, {0.2f, kWallHeight, a.floorSize.z + 0.4f}, kWall,
             wall);
    if (index < 2) {
        // The front wall on the street, and the wall that closes off the area behind.
        SolidBox("ExpansionFrontWall" + n, root, {a.floorCentre.x, 0, south}, {a.floorSize.x + 0.2f, kWallHeight, 0.2f},
                 kWall, wall);
        // These two walls have fixed names instead of the running number, so a lookup by name can
        // find them.
        SolidBox(index == 0 ? "ExpansionWallOne" : "ExpansionWallTwo", root, {a.floorCentre.x, 0, north},
                 {a.floorSize.x + 0.2f, kWallHeight, 0.2f}, kWall, wall);
    } else {
        SolidBox("ExpansionBackWall" + n, root, {a.floorCentre.x, 0, north}, {a.floorSize.x + 0.4f, kWallHeight, 0.2f},
                 kWall, wall);
        // Mirrors the outer wall to the side nearer the shop's middle, as the areas behind need a
        // wall there too.
        SolidBox("ExpansionInnerWall" + n, root, {a.floorCentre.x - side * (a.floorSize.x * 0.5f + 0.1f), 0, a.floorCentre.z},
                 {0.2f, kWallHeight, a.floorSize.z + 0.2f}, kWall, wall);
    }
    Roof("ExpansionRoof" + n, root, a.floorCentre, a.floorSize);
    return floor;
}

// Arrangement k: the main desk with k more counters beside it; arrangement 0 adds none.
GameObject* BuildArrangement(int k, Transform* root) {
    // Arrangements overlap: number 2 contains the same first counter as number 1. Only one may be
    // active at a time, or counters would stand inside each other.
    GameObject* group = Marker("CashDeskArrangement" + std::to_string(k), root, {0, 0, 0});
    for (int i = 0; i < k; ++i) {
        // Arrangement 3 reads entries 0 to 2, so the layout needs at least three extra counters.
        const content::Solid& c = content::Shop().desk.extraCounters[static_cast<std::size_t>(i)];
        GameObject* counter = SolidBox(c.name, &group->transform(), c.at, c.size, kWood, std::string(content::kTagObstacle));
        Shape("Register", &counter->transform(), MeshKind::Box, {0.1f, 0.95f, 0.3f}, {0.35f, 0.25f, 0.3f}, kDark);
    }
    // Starts with arrangement 0, the empty one, leaving just the main desk.
    group->SetActive(k == 0);
    return group;
}

// Open shelving: four posts, boards, and a few cartons on them; solid as a whole.
void BuildStorageRack(const content::Solid& rack, Transform* parent) {
    const Color metal{0.55f, 0.58f, 0.62f, 1}, board{0.78f, 0.78f, 0.76f, 1}, carton{0.72f, 0.55f, 0.36f, 1};
    GameObject* unit = Marker(rack.name, parent, rack.at);
    unit->tag = std::string(content::kTagObstacle);
    AddBoxCollider(*unit, rack.size);
    Transform* t = &unit->transform();
    // Posts are 0.05 thick, so an inset of 0.03 keeps their outer faces 0.005 inside the collider.
    const Vector3 half = rack.size * 0.5f - Vector3(0.03f, 0, 0.03f);
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f})
            Shape("Post", t, MeshKind::Box, {sx * half.x, 0, sz * half.z}, {0.05f, rack.size.y, 0.05f}, metal);
    // Cartons are lined up along the longer side; a square rack uses x.
    const bool alongZ = rack.size.z > rack.size.x;
    const float length = alongZ ? rack.size.z : rack.size.x;
    int n = 0;
    for (float y : {0.08f, 0.7f, 1.32f}) {
        Shape("Board", t, MeshKind::Box, {0, y, 0}, {rack.size.x, 0.03f, rack.size.z}, board);
        for (float f : {-0.3f, 0.05f, 0.32f}) {
            // The count runs on across the boards. With three places a board it is the one at 0.32
            // that stays empty, leaving six cartons on the rack.
            if (++n % 3 == 0) continue;  // a gap here and there: room for the player's boxes
            const float along = f * length;
            // Odd counts give cartons 0.37 high and even ones 0.32, both well under the 0.59 free
            // up to the next board.
            const Vector3 size{0.45f, 0.32f + 0.05f * static_cast<float>(n % 2), 0.45f};
            Shape("Carton", t, MeshKind::Box, {alongZ ? 0 : along, y + 0.03f, alongZ ? along : 0}, size, carton);
        }
    }
}

// The storage room behind the back room's door: its floor, walls, roof and racks, kept
// out of the customers' navigation mesh; the door stays shut until the room is bought.
void BuildStorageRoom(engine::Runtime& rt, Transform* root, LisenceExpansionHandle& h) {
    const content::StorageRoomLayout& s = content::StorageRoom();
    GameObject* room = Marker("StorageRoom", root, {0, 0, 0});
    // Sits on the room's root, so the floor, walls and racks must be its children to be covered.
    room->AddComponent<engine::NavMeshModifier>();
    Transform* r = &room->transform();
    SolidBox(s.floor.name, r, s.floor.at, s.floor.size, kNewFloor);
    // A wall thinner in x than in z has its broad faces turned to x, where u runs up the wall; the
    // comparison picks the picture to match.
    for (const content::Solid& w : s.walls) art::Dress(*SolidBox(w.name, r, w.at, w.size, kWall, std::string(content::kTagWall)), art::WallPaint(w.size.x < w.size.z));
    for (const content::Solid& rack : s.racks) BuildStorageRack(rack, r);
    Roof("StorageRoof", r, s.floor.at, s.floor.size);

    const content::Placed& signs = content::Shop().storageSigns;
    GameObject* door = Marker(signs.name, root, signs.at, signs.yaw);
    GameObject* sign = Shape("StorageClosedSign", &door->transform(), MeshKind::Box, {0, 1.45f, -0.12f},
                             {0.6f, 0.25f, 0.02f}, {0.8f, 0.2f, 0.2f, 1});
    // The closed sign says why the door stays shut; it faces the shop (its -z side).
    GameObject* words = Marker("StorageClosedText", &sign->transform(), {0, 0.125f, -0.015f}, 180);
    auto* text = words->AddComponent<engine::Text>();
    text->text = "STORAGE: FOR SALE";
    text->fontSize = 0.045f;  // world text: metres
    text->color = {1, 1, 1, 1};
    GameObject* open = Shape("StorageOpenSign", &door->transform(), MeshKind::Box, {0, 2.2f, -0.12f},
                             {0.8f, 0.2f, 0.02f}, {0.2f, 0.65f, 0.35f, 1});
    GameObject* trigger = Marker("StorageTrigger", &door->transform(), {0, 0, -0.6f});
    AddBoxCollider(*trigger, {1.0f, 2.0f, 0.8f}, true);
    // May be null when the scene has no such door; the entry then gets a null door and layer 0.
    GameObject* leaf = rt.Find(content::kStorageDoorLeafName);
    auto* entry = trigger->AddComponent<StorageEntry>();
    entry->door = leaf;
    // Must be read before the next line overwrites it; in the other order the entry would remember
    // the shut door's layer as the unlocked one.
    entry->unlockedLayer = leaf ? leaf->layer : 0;
    if (leaf) leaf->layer = engine::layers::Default;  // shut until the room is bought
    // For a room not yet bought, the closed sign shows while the open sign and the entry trigger
    // wait inactive.
    open->SetActive(false);
    trigger->SetActive(false);
    h.storageDoorImage = sign;
    h.storagePurchased = open;
    h.storageTrigger = trigger;
}

void BuildMoverHud(Transform* hud, ShelfHandler& mover) {
    // The button callbacks test this reference on each click, so a click without a mover does
    // nothing.
    engine::Ref<ShelfHandler> m = &mover;
    // The buttons are 260 wide and centred at -160 and 160, which leaves 60 between them.
    mover.rotateButton = &TextButton("RotateShelfButton", hud, {0.5f, 0}, {-160, 150}, {260, 120}, "ROTATE", hud::kBlue,
                                     [m] { if (m) m->RotateShelf(); })->gameObject();
    mover.dropButton = &TextButton("DropShelfButton", hud, {0.5f, 0}, {160, 150}, {260, 120}, "DROP", hud::kGreen,
                                   [m] { if (m) m->OnClickDropButton(); })->gameObject();
    GameObject* ring = Panel("HoldShelfRing", hud, {0.5f, 0.5f}, {0, 0}, {120, 120}, hud::kArrow);
    auto* img = ring->GetComponent<engine::Image>();
    // A filled image can be shown in part, which lets the ring display how far a hold has come.
    img->type = engine::Image::Type::Filled;
    // Half of the 120 size, which rounds the square panel into a circle.
    img->cornerRadius = 60;
    // The ring lies in the middle of the screen and would otherwise catch touches meant for what
    // is behind it.
    img->raycastTarget = false;
    mover.fillerImage = img;
    engine::Text* text = Label("HoldShelfText", hud, {0.5f, 0.5f}, {0, -110}, {1400, 60}, "", 34);
    mover.HoldShelfText = &text->gameObject();
}

// Adds a glow of 35 percent of the colour, so the mover's three states stay easy to tell apart in
// poor light.
engine::MaterialRef Look(const Color& c) {
    auto m = Paint(c);
    m->EnableKeyword("_EMISSION");
    m->emissionColor = {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1};
    return m;
}

}  // namespace

void BuildShopExpansions(engine::Runtime& rt, Transform* root, UIManager* ui, GameObject* panelShop) {
    auto* handler = rt.CreateObject("LisenceExpansionHandle")->AddComponent<LisenceExpansionHandle>();
    for (int i = 0; i < 4; ++i) {
        // Keep the areas in index order: BuildArea also makes walls that close off the areas
        // behind, and the lookup below can find one only once it exists.
        handler->Floors.emplace_back(BuildArea(i, root));
        GameObject* wall = rt.Find(content::kExpansionAreas[static_cast<std::size_t>(i)].closingWall);
        // Stored even when null, so the slot still matches the area's index.
        handler->Expansions[static_cast<std::size_t>(i)] = wall;
        // The first two close the shop's side walls, the others the new areas' backs.
        if (wall) art::AddComingSoon(wall->transform(), i < 2, i == 0 ? 1.f : -1.f);
    }
    for (int k = 0; k < 4; ++k) handler->cashCounters[static_cast<std::size_t>(k)] = BuildArrangement(k, root);
    // The main desk comes from elsewhere in the scene, so it gets here the tag the extra counters
    // receive when built.
    if (GameObject* desk = rt.Find(content::kCashCounterName)) desk->tag = std::string(content::kTagObstacle);
    BuildStorageRoom(rt, root, *handler);
    auto* services = rt.CreateObject("ServicesHandler")->AddComponent<ServicesHandler>();

    auto* mover = rt.CreateObject("ShelfHandler")->AddComponent<ShelfHandler>();
    mover->highlightMaterial = Look({1.0f, 0.85f, 0.3f, 1});
    mover->validPlacementMaterial = Look({0.3f, 0.85f, 0.4f, 1});
    mover->invalidPlacementMaterial = Look({0.9f, 0.25f, 0.2f, 1});
    // Without a UI the areas, handlers and mover materials are still complete; the mover's
    // buttons, ring and text and the expansion tab are left out.
    if (!ui) return;
    BuildMoverHud(&ui->transform(), *mover);
    // The tab takes both handlers by reference, so it comes after they are created and filled.
    if (panelShop) BuildExpansionTab(*panelShop, *handler, *services);
}

}  // namespace scenes
