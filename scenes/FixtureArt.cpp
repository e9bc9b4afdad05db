/*
 * Adds the visible details to shelves, fridges, the cash desk, fruit crates, signs, the computer
 * and the bin, by hanging small shapes under a transform the caller passes in. The functions keep
 * no state and don't depend on each other; they share the colours below and a helper for glowing
 * parts. Positions are local to that transform, and a shape's y is its bottom while x and z are
 * its middle.
 */
#include "scenes/FixtureArt.h"

#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "scenes/Build.h"
#include "scenes/ShopArt.h"
#include "engine/UI.h"

namespace scenes::art {

namespace {

using engine::Color;
using engine::MeshKind;

// The glass has an alpha of 0.18, which lets the goods show through.
const Color kRail{0.86f, 0.24f, 0.20f, 1}, kFridgeFrame{0.82f, 0.85f, 0.88f, 1}, kFridgeGlass{0.78f, 0.9f, 1.0f, 0.18f};
const Color kShelfEnd{0.22f, 0.34f, 0.50f, 1}, kMetal{0.55f, 0.58f, 0.62f, 1}, kDarkPlastic{0.12f, 0.13f, 0.15f, 1};
const Color kDeskFront{0.36f, 0.66f, 0.62f, 1};

// A shape that glows by itself and casts no shadow (lamps, screens).
void Glowing(engine::GameObject* obj, const Color& glow) {
    // The object must carry a mesh renderer, as it is used without a test. The keyword turns
    // emission on and the colour sets how strong it is.
    auto* mr = obj->GetComponent<engine::MeshRenderer>();
    mr->castShadows = false;
    mr->material->EnableKeyword("_EMISSION");
    mr->material->emissionColor = glow;
}

}  // namespace

void AddPriceRail(engine::Transform& section, float boardY) {
    // Centred on the board's height: a board at 0.5 gets an edge from 0.47 to 0.53.
    Shape("BoardEdge", &section, MeshKind::Box, {0, boardY - 0.03f, 0.245f}, {1.18f, 0.06f, 0.015f}, kRail);
}

void AddFridgeFront(engine::Transform& sec) {
    for (float x : {-0.59f, 0.59f})
        Shape("FridgePillar", &sec, MeshKind::Box, {x, 0, 0.26f}, {0.03f, 1.8f, 0.03f}, kFridgeFrame);
    // Ends at 1.8, flush with the tops of the pillars.
    Shape("FridgeSill", &sec, MeshKind::Box, {0, 1.72f, 0.26f}, {1.18f, 0.08f, 0.03f}, kFridgeFrame);
    auto* glass = Shape("FridgePane", &sec, MeshKind::Box, {0, 0.06f, 0.275f}, {1.14f, 1.64f, 0.008f}, kFridgeGlass)
                      ->GetComponent<engine::MeshRenderer>();
    // The pane would otherwise shade the goods behind it as if it were solid.
    glass->castShadows = false;
    glass->material->smoothness = 0.95f;
    Shape("FridgeHandle", &sec, MeshKind::Box, {0.5f, 0.7f, 0.29f}, {0.025f, 0.5f, 0.025f}, kMetal);
    Glowing(Shape("FridgeGlow", &sec, MeshKind::Box, {0, 1.66f, 0.05f}, {1.1f, 0.02f, 0.04f}, {1, 1, 1, 1}),
            {0.8f, 0.9f, 1.0f, 1});
}

void AddGondolaEnds(engine::Transform& unit, float halfLength) {
    // The panels are centred on the ends, so each sticks out by half its thickness: a half length
    // of 1.2 puts the outer face at 1.225.
    for (float x : {-halfLength, halfLength})
        Shape("GondolaEnd", &unit, MeshKind::Box, {x, 0, -0.01f}, {0.05f, 1.95f, 0.54f}, kShelfEnd);
}

void DressCashDesk(engine::Transform& desk) {
    // The cashier stands on the +x side; customers and their goods come from -x.
    Shape("DeskPlinth", &desk, MeshKind::Box, {0, 0, 0}, {0.82f, 0.08f, 2.42f}, kDarkPlastic);
    Shape("DeskFrontPanel", &desk, MeshKind::Box, {-0.405f, 0.1f, 0}, {0.01f, 0.8f, 2.3f}, kDeskFront);
    // The scanner lies at the desk's -z end; the till's screen and drawer are at the +z end.
    Glowing(Shape("ScannerWindow", &desk, MeshKind::Box, {-0.1f, 0.95f, -1.0f}, {0.3f, 0.012f, 0.2f}, kDarkPlastic),
            {0.35f, 0.04f, 0.03f, 1});
    Shape("TillScreenStand", &desk, MeshKind::Box, {0.12f, 1.2f, 0.75f}, {0.04f, 0.12f, 0.04f}, kMetal);
    Shape("TillScreenBezel", &desk, MeshKind::Box, {0.13f, 1.3f, 0.75f}, {0.03f, 0.22f, 0.32f}, kDarkPlastic);
    // The face reaches x 0.148 and the bezel stops at 0.145, so the lit picture stands just in
    // front of it, towards the cashier.
    Glowing(Shape("TillScreenFace", &desk, MeshKind::Box, {0.146f, 1.31f, 0.75f}, {0.004f, 0.18f, 0.28f},
                  {0.1f, 0.2f, 0.3f, 1}),
            {0.18f, 0.42f, 0.62f, 1});
    Shape("TillDrawer", &desk, MeshKind::Box, {0.405f, 0.74f, 0.75f}, {0.012f, 0.14f, 0.36f}, kMetal);
    Shape("TillDrawerPull", &desk, MeshKind::Box, {0.415f, 0.8f, 0.75f}, {0.01f, 0.02f, 0.14f}, kDarkPlastic);
}

void AddFruitCrates(engine::Transform& section) {
    const Color slat{0.80f, 0.62f, 0.40f, 1}, dark{0.62f, 0.45f, 0.28f, 1};
    // One crate marker for each of two heights, holding two trays side by side. The tilt is set on
    // the marker, so all their boards lean together.
    for (float y : {0.5f, 1.1f}) {
        engine::GameObject* crate = Marker("FruitCrate", &section, {0, y + 0.035f, 0.01f});
        crate->transform().SetLocalEulerAngles({8, 0, 0});  // the front dips towards the customer
        engine::Transform* c = &crate->transform();
        // Trays 0.56 wide at -0.3 and 0.3 leave a gap of 0.04 in the middle. The front board is
        // half as high as the back one, which keeps the fruit in view.
        for (float x : {-0.3f, 0.3f}) {
            Shape("CrateBottom", c, MeshKind::Box, {x, 0, 0}, {0.56f, 0.015f, 0.44f}, dark);
            Shape("CrateFront", c, MeshKind::Box, {x, 0, 0.215f}, {0.56f, 0.08f, 0.02f}, slat);
            Shape("CrateBack", c, MeshKind::Box, {x, 0, -0.215f}, {0.56f, 0.16f, 0.02f}, slat);
            for (float side : {-0.27f, 0.27f})
                Shape("CrateSide", c, MeshKind::Box, {x + side, 0, 0}, {0.02f, 0.12f, 0.44f}, slat);
        }
    }
}

void AddBoardWords(engine::Transform& face, float height, const char* word, float outward) {
    engine::GameObject* label =
        Marker("BoardWord", &face, {0, height * 0.5f, 0.015f * outward}, outward > 0 ? 0.f : 180.f);
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = height * 0.42f;
    text->bold = true;
    text->color = {1, 1, 1, 1};
    text->text = word;
}

// Width and height are the monitor's; the screen takes 90% of one and 82% of the other. With a
// height of 0.5 it runs from 0.04 to 0.45, leaving a border above and below.
void DressComputer(engine::Transform& pc, float width, float height) {
    // The screen faces the player, who stands on its -z side.
    engine::GameObject* screen = Shape("MonitorScreen", &pc, MeshKind::Box, {0, height * 0.08f, -0.045f},
                                       {width * 0.9f, height * 0.82f, 0.01f}, {1, 1, 1, 1});
    Dress(*screen, MonitorPicture(), {1, 1}, 0.6f);
    Glowing(screen, {0.55f, 0.55f, 0.55f, 1});
    Shape("MonitorStand", &pc, MeshKind::Box, {0, -0.02f, 0.02f}, {0.08f, 0.04f, 0.06f}, kMetal);
    Shape("Keyboard", &pc, MeshKind::Box, {0, -0.0f, -0.3f}, {0.42f, 0.02f, 0.14f}, kDarkPlastic);
}

void DressBin(engine::Transform& bin, float diameter, float height) {
    // The rim is 6% wider than the bin and wraps its top edge, from 0.03 below the given height to
    // 0.02 above it.
    Shape("BinRim", &bin, MeshKind::Cylinder, {0, height - 0.03f, 0}, {diameter * 1.06f, 0.05f, diameter * 1.06f},
          {0.18f, 0.38f, 0.24f, 1});
    auto* hole = Shape("BinOpening", &bin, MeshKind::Cylinder, {0, height + 0.002f, 0},
                       {diameter * 0.86f, 0.01f, diameter * 0.86f}, kDarkPlastic)
                     ->GetComponent<engine::MeshRenderer>();
    hole->castShadows = false;
}

}  // namespace scenes::art
