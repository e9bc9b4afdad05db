/*
 * Builds the shop's ordering screen: pages for stock, licences, shelf units and expansions, with a
 * cart beside them. The builders make the widgets and store those that change later in
 * CartManager, ItemUnlocker, LisenceExpansionHandle and ServicesHandler, which is why several
 * buttons get no handler here. BuildShopScreen has to run before BuildExpansionTab on the same
 * panel, because the latter finds the existing pages and tabs among the panel's children by name
 * and hooks itself to them. Click handlers mostly hold Ref handles and test them before use.
 */
#include "scenes/ShopScreen.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/Licences.h"
#include "content/Guide.h"
#include "content/ShelfUnits.h"
#include "core/GameManager.h"
#include "core/ProductLIst.h"
#include "engine/Audio.h"
#include "engine/Format.h"
#include "content/Sounds.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "progression/BuyButton.h"
#include "progression/CartManager.h"
#include "content/Expansions.h"
#include "progression/ItemUnlocker.h"
#include "progression/LisenceExpansionHandle.h"
#include "progression/ServicesHandler.h"
#include "progression/UIManager.h"
#include "player/ShelfSpawner.h"
#include "scenes/HudBuild.h"
#include "scenes/HudLayout.h"
#include "scenes/ShelfUnitTemplates.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Transform;

namespace {

using namespace hud;
const Color kMuted{0.38f, 0.40f, 0.45f, 1}, kCard{0.90f, 0.91f, 0.93f, 1};
const Color kTabOff{0.55f, 0.58f, 0.64f, 0.95f}, kSide{0.86f, 0.88f, 0.91f, 1};

// The width is used up exactly: a 30 margin, the 1140 page, a 30 gap, the 470 cart and another 30
// margin. Pages and cart begin 125 from the top and are 770 high, which leaves 25 below. Changing
// one of these means changing the others.
const glm::vec2 kPanelSize{1700, 920};
const glm::vec2 kRowSize{370, 160};

std::shared_ptr<engine::AudioClip> ClickClip() { return content::Sound(content::kClickClip, content::MakeClickClip); }

// A low buzz for a refused purchase.
std::shared_ptr<engine::AudioClip> DeniedClip() {
    // The static makes the clip on the first call, and every later caller shares it.
    static const auto clip = engine::AudioClip::FromGenerator("Denied", 0.28f, [](double t) {
        const double env = std::exp(-t * 9.0);
        // Taking only the sign of the sine gives a square wave at 140 Hz, which sounds harsher
        // than a pure tone. By the end, at 0.28 s, the envelope has fallen to about 0.08, so the
        // clip stops without a loud click.
        return static_cast<float>(0.35 * env * (std::sin(2 * 3.14159265 * 140 * t) > 0 ? 1.0 : -1.0));
    });
    return clip;
}

// The caption over the instant-delivery buttons tells the energy there is to spend.
class EnergyCaption : public engine::Behaviour {
public:
    Ref<engine::Text> text;
    // Reading the total every frame keeps the caption right without anyone announcing a change.
    // While there is no UIManager the last text stays.
    void Update() override {
        if (text && UIManager::instance)
            text->text = content::guide::InstantEnergyCaption(UIManager::instance->totalEnergy);
    }
};

// Relies on the button's label being its first child; if it is not, the size is left as it was and
// nothing is reported.
void SmallLabel(engine::Button* button, float fontSize) {
    if (engine::Transform* label = button->transform().GetChild(0))
        if (auto* t = label->gameObject().GetComponent<engine::Text>()) t->fontSize = fontSize;
}

engine::Image* Picture(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       const engine::TextureRef& sprite) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<engine::RectTransform>()->Place(anchor, pos, size);
    auto* img = obj->AddComponent<engine::Image>();
    img->sprite = sprite;
    // Pictures let taps through, so an icon does not block what lies beneath it.
    img->raycastTarget = false;
    return img;
}

// One order row: the row object carries the BuyButton and stays hidden while its
// licence is not owned; its first child holds the visuals, which the grid pages.
GameObject* BuildOrderRow(Transform* grid, const ProductLIst& catalog, const std::string& product) {
    GameObject* row = GameObject::Create("OrderRow_" + product, grid);
    row->AddComponent<engine::RectTransform>()->Place({0, 1}, {0, 0}, kRowSize, {0, 1});
    GameObject* card = Panel("Card", &row->transform(), {0.5f, 0.5f}, {0, 0}, kRowSize, kCard);
    // The card fills the row, so the row's size alone decides how large both are.
    card->GetComponent<engine::RectTransform>()->Stretch();
    Transform* c = &card->transform();
    Picture("Icon_" + product, c, {0, 0.5f}, {76, 0}, {110, 110}, catalog.GetProductSprite(product));
    engine::Text* name = Label("Name_" + product, c, {0, 1}, {252, -30}, {212, 44}, product, 31, TextAnchor::MiddleLeft);
    name->bold = true;
    name->color = kInk;
    Label("Price_" + product, c, {0, 1}, {252, -64}, {212, 34}, MoneyText(catalog.GetProductOriginalPrice(product)), 29,
          TextAnchor::MiddleLeft)
        ->color = kMuted;
    auto* buy = row->AddComponent<BuyButton>();
    buy->product = catalog.GetProductPrefab(product);
    // Minus, quantity and plus touch edge to edge: 140 to 224, 224 to 280 and 280 to 364, within a
    // row of 370. Widening one means moving the others.
    buy->minusButton = TextButton("Minus_" + product, c, {0, 0}, {182, 44}, {84, 66}, "-", kOrange, nullptr);
    buy->quantityText = Label("Qty_" + product, c, {0, 0}, {252, 44}, {56, 66}, "0", 36);
    buy->quantityText->bold = true;
    buy->quantityText->color = kInk;
    buy->plusButton = TextButton("Plus_" + product, c, {0, 0}, {322, 44}, {84, 66}, "+", kBlue, nullptr);
    return row;
}

void BuildCart(Transform* panel, CartManager& cart) {
    GameObject* side = Panel("CartBox", panel, {1, 1}, {0, 0}, {470, 770}, kSide);
    // Panel is given no pivot, so the box is placed again with its own top right corner as the
    // pivot; the offset then runs from corner to corner. The pages' cards and rows are placed
    // twice for the same reason, by their top left corner.
    side->GetComponent<engine::RectTransform>()->Place({1, 1}, {-30, -125}, {470, 770}, {1, 1});
    Transform* s = &side->transform();
    engine::Text* title = Label("CartTitle", s, {0.5f, 1}, {0, -45}, {430, 60}, "Your order", 40);
    title->bold = true;
    title->color = kInk;
    cart.cartDetailsText = Label("CartDetails", s, {0.5f, 1}, {0, -250}, {410, 300}, "", 32, TextAnchor::UpperLeft);
    cart.cartDetailsText->color = kInk;
    Label("CartTotalCaption", s, {0.5f, 1}, {-110, -435}, {200, 60}, "Total", 36, TextAnchor::MiddleLeft)->color = kMuted;
    cart.totalPriceText = Label("CartTotal", s, {0.5f, 1}, {100, -435}, {220, 60}, "$0", 44, TextAnchor::MiddleRight);
    cart.totalPriceText->bold = true;
    cart.totalPriceText->color = kInk;
    // The button's lower edge is 585 below the top of the box, and the instant delivery panel
    // starts at that height too (770 less 185). Neither can grow without covering the other.
    cart.buyButton = TextButton("BuyButton", s, {0.5f, 1}, {0, -530}, {420, 110}, "BUY", kGreen, nullptr);

    // Only while a delivery runs: the next box at once, for energy or for a rewarded ad.
    GameObject* instant = Panel("InstantDelivery", s, {0.5f, 0}, {0, 95}, {440, 180}, {0, 0, 0, 0});
    // The panel is an invisible image that only groups its children; without this it would still
    // catch taps.
    instant->GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text* caption =
        Label("InstantCaption", &instant->transform(), {0.5f, 1}, {0, -28}, {430, 50}, content::guide::kInstantCaption, 28);
    caption->color = kInk;
    instant->AddComponent<EnergyCaption>()->text = caption;
    // The label is fixed text and not worked out from a cost, so it has to be changed by hand if
    // the energy charged changes.
    cart.instantSpawnButton = TextButton("InstantDeliveryButton", &instant->transform(), {0.5f, 0}, {-108, 60}, {205, 100},
                                         "6 ENERGY", kOrange, nullptr);
    SmallLabel(cart.instantSpawnButton.get(), 32);
    // This button is not stored in the cart: its handler looks up the UIManager at the moment of
    // the click and does nothing if there is none.
    SmallLabel(TextButton("WatchAdDeliveryButton", &instant->transform(), {0.5f, 0}, {108, 60}, {205, 100}, "WATCH AD",
                          kBlue, [] {
                              if (UIManager::instance) UIManager::instance->RewardInstantSpawn();
                          }),
               32);
    instant->SetActive(false);
    // The cart gets the whole panel, so one switch shows or hides the caption and both buttons
    // together.
    cart.aDEnergyBtns = instant;
}

// `number` counts from 1 and sets both the object names and the place on the page; `firstItem` is
// the index in the unlocker's item list of this licence's first order row.
License BuildLicenceCard(Transform* page, int number, const content::LicenceDefinition& def, int firstItem,
                         const ProductLIst& catalog) {
    const std::string n = std::to_string(number);
    GameObject* card = Panel("LicenseCard" + n, page, {0, 1}, {0, 0}, {1140, 165}, kCard);
    // Cards are 165 high at steps of 180, so card 3 starts 360 down. Four cards take 705 of the
    // page's 770; a fifth would run past its lower edge.
    card->GetComponent<engine::RectTransform>()->Place({0, 1}, {0, -static_cast<float>(number - 1) * 180.f}, {1140, 165},
                                                       {0, 1});
    Transform* c = &card->transform();
    engine::Text* name = Label("LicenseName" + n, c, {0, 1}, {255, -48}, {470, 56}, def.name, 40, TextAnchor::MiddleLeft);
    name->bold = true;
    name->color = kInk;
    std::string products;
    for (const std::string& p : def.products) products += (products.empty() ? "" : ", ") + p;
    Label("LicenseProducts" + n, c, {0, 1}, {255, -110}, {470, 60}, products, 25, TextAnchor::MiddleLeft)->color = kMuted;
    // Four icons are all that fit: the last ends at 780 and the buy button begins at 810, so a
    // fifth would run into it. The text beside them still names every product.
    for (std::size_t i = 0; i < def.products.size() && i < 4; ++i)
        Picture("LicenseIcon" + n + "_" + std::to_string(i), c, {0, 0.5f}, {560.f + 64.f * static_cast<float>(i), 0},
                {56, 56}, catalog.GetProductSprite(def.products[i]));

    License l;
    GameObject* level = &Label("LicenseLevel" + n, c, {1, 1}, {-180, -30}, {320, 44},
                               "Needs level " + std::to_string(def.requiredShopLevel), 28)->gameObject();
    level->GetComponent<engine::Text>()->color = kMuted;
    l.UnlockAtLvlTxt = level;
    l.licenseButton = TextButton(kLicenseButtonPrefix + n, c, {1, 0}, {-180, 58}, {300, 88},
                                 "BUY " + MoneyText(static_cast<float>(def.cost)), kGreen, nullptr);
    // The owned mark has the button's exact place and size, so showing one and hiding the other
    // reads as a change of state.
    GameObject* owned = Panel("LicenseOwned" + n, c, {1, 0}, {-180, 58}, {300, 88}, {0.16f, 0.55f, 0.30f, 1});
    Label("Label", &owned->transform(), {0.5f, 0.5f}, {0, 0}, {300, 88}, "OWNED", 38)->color = {1, 1, 1, 1};
    owned->SetActive(false);
    l.ownedImage = owned;
    // Start and count mark a run in the unlocker's items. If the first licence has 4 products and
    // the second 5, they get 0 and 4, then 4 and 5. The order rows must therefore be added in the
    // same order as the licences.
    l.unlockStartIndex = firstItem;
    l.unlockCount = static_cast<int>(def.products.size());
    l.cost = def.cost;
    l.requiredShopLevel = def.requiredShopLevel;
    return l;
}

// One line of the expansions page: name, the level it needs, price, a buy button and the
// owned mark in the button's place.
struct GrowthRow {
    GameObject *row, *level, *price, *buy, *owned;
};
// Makes the row and returns its parts, so that the caller can store the ones its manager has to
// change. The position is relative to `page`, which may also be a group inside the page, and then
// `line` counts from the group's top.
GrowthRow BuildGrowthRow(Transform* page, const std::string& id, int line, const std::string& name, int level,
                         const std::string& price, std::function<void()> onBuy) {
    GrowthRow r{};
    r.row = Panel("GrowthRow" + id, page, {0, 1}, {0, 0}, {1140, 66}, kCard);
    // Lines are 66 high at steps of 74, which leaves a gap of 8.
    r.row->GetComponent<engine::RectTransform>()->Place({0, 1}, {0, -static_cast<float>(line) * 74.f}, {1140, 66}, {0, 1});
    Transform* t = &r.row->transform();
    engine::Text* n = Label("GrowthName" + id, t, {0, 0.5f}, {250, 0}, {470, 60}, name, 32, TextAnchor::MiddleLeft);
    n->bold = true;
    n->color = kInk;
    engine::Text* lv = Label("GrowthLevel" + id, t, {0, 0.5f}, {620, 0}, {240, 60},
                             level > 0 ? "Needs level " + std::to_string(level) : "Any level", 26);
    lv->color = kMuted;
    r.level = &lv->gameObject();
    engine::Text* pr = Label("GrowthPrice" + id, t, {0, 0.5f}, {820, 0}, {160, 60}, price, 30);
    pr->color = kInk;
    r.price = &pr->gameObject();
    engine::Button* buy = TextButton("GrowthBuy" + id, t, {1, 0.5f}, {-95, 0}, {170, 58}, "BUY", kGreen, std::move(onBuy));
    SmallLabel(buy, 30);
    r.buy = &buy->gameObject();
    r.owned = Panel("GrowthOwned" + id, t, {1, 0.5f}, {-95, 0}, {170, 58}, {0.16f, 0.55f, 0.30f, 1});
    Label("Label", &r.owned->transform(), {0.5f, 0.5f}, {0, 0}, {170, 58}, "OWNED", 30)->color = {1, 1, 1, 1};
    r.owned->SetActive(false);
    return r;
}

// Under each unit's buy button: why it cannot be bought now, if it cannot.
class UnitCardNote : public engine::Behaviour {
public:
    Ref<engine::Text> text;
    std::string kind;
    // The reason is asked for again every frame, so it follows changes in the shop without an
    // event. `kind` must be set to the same key that the card's button passes to Buy.
    void Update() override {
        if (text) text->text = ShelfSpawner::instance ? ShelfSpawner::instance->WhyNotBuy(kind) : "Not on sale here";
    }
};

// The units page: a card per kind with its picture, price and buy button.
GameObject* BuildUnitsPage(engine::Runtime& rt, Transform* panel) {
    // The spawner is looked up in the scene here, so it has to exist already to get the refusal
    // sound. Without one the cards are still built, but their buttons do nothing and their notes
    // say so.
    if (auto* spawner = rt.FindObjectOfType<ShelfSpawner>()) spawner->audioClip = DeniedClip();
    GameObject* page = GameObject::Create("UnitsPage", panel);
    page->AddComponent<engine::RectTransform>()->Place({0, 1}, {30, -125}, {1140, 770}, {0, 1});
    float x = 0;
    for (const content::ShelfUnitKind& kind : content::kShelfUnitKinds) {
        const std::string k = kind.kind;
        GameObject* card = Panel("UnitCard_" + k, &page->transform(), {0, 1}, {0, 0}, {360, 700}, kCard);
        card->GetComponent<engine::RectTransform>()->Place({0, 1}, {x, 0}, {360, 700}, {0, 1});
        // Three cards of 360 with gaps of 30 fill the page exactly, ending at 780 + 360 = 1140. A
        // fourth kind would start outside it.
        x += 390;
        Transform* c = &card->transform();
        Picture("UnitPicture_" + k, c, {0.5f, 1}, {0, -180}, {300, 300}, UnitPicture(kind));
        engine::Text* name = Label("UnitName_" + k, c, {0.5f, 1}, {0, -375}, {330, 56}, kind.title, 40);
        name->bold = true;
        name->color = kInk;
        Label("UnitPrice_" + k, c, {0.5f, 1}, {0, -430}, {330, 50}, MoneyText(kind.price), 36)->color = kMuted;
        // The key is captured by value, since the loop's own string is gone by the time the button
        // is pressed.
        TextButton(kBuyUnitPrefix + k, c, {0.5f, 1}, {0, -525}, {300, 100}, "BUY", kGreen, [k] {
            if (ShelfSpawner::instance) ShelfSpawner::instance->Buy(k);
        });
        auto* note = card->AddComponent<UnitCardNote>();
        note->kind = k;
        note->text = Label("UnitNote_" + k, c, {0.5f, 1}, {0, -630}, {340, 110}, "", 24);
        note->text->color = kMuted;
    }
    page->SetActive(false);
    return page;
}

}  // namespace

// Adds the fourth page and its tab to a panel that already has the others. `h` and `s` receive the
// widgets they have to update, and the buttons call back into them.
void BuildExpansionTab(GameObject& panelShop, LisenceExpansionHandle& h, ServicesHandler& s) {
    Transform* p = &panelShop.transform();
    GameObject* page = GameObject::Create("ExpansionsPage", p);
    page->AddComponent<engine::RectTransform>()->Place({0, 1}, {30, -125}, {1140, 770}, {0, 1});
    Transform* t = &page->transform();
    // The click handlers capture these handles and not the parameters, so a press after the object
    // is gone can be noticed and ignored.
    engine::Ref<LisenceExpansionHandle> hr = &h;
    engine::Ref<ServicesHandler> sr = &s;
    // Counts the lines used so far, from the top: expansions 0 to 3, licences 4 and 5, cash
    // counters 6 to 8, storage 9. The ten lines end at 9 * 74 + 66 = 732, within the page's 770.
    int line = 0;
    for (int i = 0; i < 4; ++i) {
        const content::Purchase& e = content::kExpansions[static_cast<std::size_t>(i)];
        GrowthRow r = BuildGrowthRow(t, "Expansion" + std::to_string(i + 1), line++, std::string(e.name), e.level,
                                     MoneyText(e.price), [hr, i] {
                                         if (!hr) return;
                                         if (i == 0) hr->OnPurchaseExpansionOne();
                                         if (i == 1) hr->OnPurchaseExpansionTwo();
                                         if (i == 2) hr->OnPurchaseExpansionThree();
                                         if (i == 3) hr->OnPurchaseExpansionFour();
                                     });
        const auto k = static_cast<std::size_t>(i);
        // The slot in these arrays is the expansion's index, the same one that picks the handler
        // above, so widgets and purchases must stay in step.
        h.Expansionsprices[k] = r.price;
        h.PurchaseBtns[k] = r.buy;
        h.ownedBtns[k] = r.owned;
    }
    // The energy licences, then what they put on sale.
    for (int i = 0; i < 2; ++i) {
        const content::EnergyLicence& l = content::kEnergyLicences[static_cast<std::size_t>(i)];
        GrowthRow r = BuildGrowthRow(t, "Licence" + std::to_string(i + 1), line++, std::string(l.name), 0,
                                     std::to_string(l.energy) + " energy", [sr, i] {
                                         if (!sr) return;
                                         if (i == 0) sr->OnClickPurchaseLisenceForCashCounters();
                                         else sr->OnClickPurchaseLisenceForStorage();
                                     });
        // The row was built with level 0 and so says "Any level"; this replaces it with the
        // licence's own wording.
        r.level->GetComponent<engine::Text>()->text = "Unlocks at level " + std::to_string(l.labelLevel);
        s.unlockAtLvl[static_cast<std::size_t>(i)] = r.level;
        s.licenceBtn[static_cast<std::size_t>(i)] = r.buy;
        s.OwnedBtn[static_cast<std::size_t>(i)] = r.owned;
    }
    GameObject* counters = GameObject::Create("CashCounterButtons", t);
    counters->AddComponent<engine::RectTransform>()->Place({0, 1}, {0, -static_cast<float>(line) * 74.f}, {1140, 230}, {0, 1});
    for (int c = 1; c <= 3; ++c) {
        const content::Purchase& e = content::kCashCounters[static_cast<std::size_t>(c) - 1];
        GrowthRow r = BuildGrowthRow(&counters->transform(), "CashCounter" + std::to_string(c), c - 1,
                                     std::string(e.name), e.level, MoneyText(e.price), [hr, c] {
                                         if (!hr) return;
                                         if (c == 1) hr->OnPurchaseCashCounterOne();
                                         if (c == 2) hr->OnPurchaseCashCounterTwo();
                                         if (c == 3) hr->OnPurchaseCashCounterThree();
                                     });
        const auto k = static_cast<std::size_t>(c) - 1;
        h.PurchaseBtnsCounter[k] = r.buy;
        h.ownedBtnsCounter[k] = r.owned;
        h.textPricesCounter[k] = r.price;
        // The array starts at the second counter: counter 2 goes to slot 0 and counter 3 to slot
        // 1. The first counter's level text is not handed over and keeps what the row builder
        // wrote.
        if (c >= 2) h.CurrenLevelShopCounter[k - 1] = r.level;
    }
    counters->SetActive(false);
    s.cashbutton = counters;
    engine::Text* lockedCounters = Label("CashCountersLocked", t, {0, 1}, {570, -static_cast<float>(line) * 74.f - 33},
                                         {1140, 60}, "Cash counters: buy the cash counters licence first", 30);
    lockedCounters->color = kMuted;
    s.lockedText[0] = &lockedCounters->gameObject();
    // The group takes up three lines whether it is shown or not, so the storage line does not move
    // when the counters appear.
    line += 3;
    GameObject* storage = GameObject::Create("StorageButton", t);
    storage->AddComponent<engine::RectTransform>()->Place({0, 1}, {0, -static_cast<float>(line) * 74.f}, {1140, 66}, {0, 1});
    GrowthRow r = BuildGrowthRow(&storage->transform(), "Storage", 0, std::string(content::kStorage.name), 0,
                                 MoneyText(content::kStorage.price), [hr] { if (hr) hr->OnCLickStoragePurchase(); });
    storage->SetActive(false);
    s.storagebutton = storage;
    h.storageBuyBtn = r.buy;
    h.storageOwnedBtn = r.owned;
    engine::Text* lockedStorage = Label("StorageLocked", t, {0, 1}, {570, -static_cast<float>(line) * 74.f - 33},
                                        {1140, 60}, "Storage room: buy the storage licence first", 30);
    lockedStorage->color = kMuted;
    s.lockedText[1] = &lockedStorage->gameObject();
    page->SetActive(false);

    // The tab: it shows this page alone; every other tab hides it.
    Ref<GameObject> pageRef = page;
    engine::Text* title = nullptr;
    for (Transform* child : p->children())
        if (child->gameObject().name == "ShopTitle") title = child->gameObject().GetComponent<engine::Text>();
    // If the panel has no "ShopTitle" this stays null and the tabs simply leave the heading alone.
    Ref<engine::Text> titleRef = title;
    // These lists are taken once, from the children present now. The new page is left out by
    // comparison, since its name also ends in "Page", and the new tab because it is not made yet.
    // A page or tab added to the panel later would not be known to this one.
    std::vector<Ref<GameObject>> pages, tabs;
    for (Transform* child : p->children()) {
        const std::string& n = child->gameObject().name;
        if (n.size() > 4 && n.ends_with("Page") && &child->gameObject() != page) pages.emplace_back(&child->gameObject());
        if (n.ends_with("TabButton")) tabs.emplace_back(&child->gameObject());
    }
    // At the right, over the cart, clear of the title and of the tabs on the left.
    engine::Button* tab = TextButton("ExpansionsTabButton", p, {1, 1}, {-300, -62}, {260, 84}, "EXPAND", kTabOff, nullptr);
    Ref<engine::Button> tabRef = tab;
    tab->AddListener([pageRef, pages, tabs, tabRef, titleRef] {
        for (const Ref<GameObject>& other : pages)
            if (other) other->SetActive(false);
        for (const Ref<GameObject>& other : tabs)
            if (other) other->GetComponent<engine::Image>()->color = kTabOff;
        if (pageRef) pageRef->SetActive(true);
        if (tabRef) tabRef->GetComponent<engine::Image>()->color = kBlue;
        if (titleRef) titleRef->text = "Grow the Shop";
    });
    // The older tabs switch only the pages in their own list, which lacks this one, so without a
    // second listener it would stay open over theirs. The two listeners touch different objects,
    // so their order does not matter.
    for (const Ref<GameObject>& other : tabs)
        if (auto* b = other->GetComponent<engine::Button>())
            b->AddListener([pageRef, tabRef] {
                if (pageRef) pageRef->SetActive(false);
                if (tabRef) tabRef->GetComponent<engine::Image>()->color = kTabOff;
            });
}

void BuildShopScreen(engine::Runtime& rt, GameManager& gm, GameObject& panelShop) {
    // Returns before anything is made, so without a catalog there is no CartManager or
    // ItemUnlocker either.
    if (!gm.productList) {
        engine::Debug::LogError("The shop screen needs the catalog; it stays empty.");
        return;
    }
    const ProductLIst& catalog = *gm.productList;
    // Full height below the money and level readouts, so the wallet shows while ordering.
    if (auto* rect = panelShop.GetComponent<engine::RectTransform>()) {
        rect->sizeDelta = kPanelSize;
        rect->anchoredPosition = {0, -50};
    }
    Transform* p = &panelShop.transform();

    // The cart and the licence page live on objects of their own, always active, so
    // a delivery keeps running with the screen closed.
    GameObject* cartObj = rt.CreateObject("CartManager");
    auto* cart = cartObj->AddComponent<CartManager>();
    auto* click = cartObj->AddComponent<engine::AudioSource>();
    // Otherwise the click would sound as soon as the scene starts, and likewise the refusal sound
    // below.
    click->playOnAwake = false;
    cart->audioSource = click;
    cart->audioClip = ClickClip();

    GameObject* unlockerObj = rt.CreateObject("ItemUnlocker");
    auto* unlocker = unlockerObj->AddComponent<ItemUnlocker>();
    auto* denied = unlockerObj->AddComponent<engine::AudioSource>();
    denied->playOnAwake = false;
    unlocker->audioSource = denied;
    unlocker->audioClip = DeniedClip();

    // Order rows: the starter products, then each licence's products in page order.
    GameObject* products = GameObject::Create("ProductsPage", p);
    products->AddComponent<engine::RectTransform>()->Place({0, 1}, {30, -125}, {1140, 770}, {0, 1});
    GameObject* gridObj = GameObject::Create("OrderRows", &products->transform());
    gridObj->AddComponent<engine::RectTransform>()->Place({0, 1}, {0, 0}, {1140, 680}, {0, 1});
    auto* grid = gridObj->AddComponent<PagedGrid>();
    // Three columns fit the width exactly, 3 * 370 + 2 * 15 = 1140, and four rows take 4 * 160 + 3
    // * 12 = 676 of the 680 height, which is room for twelve rows on a page.
    grid->cell = kRowSize;
    grid->spacing = {15, 12};
    // The starter rows stay active and are not entered in the unlocker's items, so no licence
    // governs them and they do not shift the licences' indices.
    for (const std::string& name : content::StarterProducts()) BuildOrderRow(&gridObj->transform(), catalog, name);
    std::vector<int> firstItems;
    for (const content::LicenceDefinition& def : content::Licences()) {
        // The list's size before a licence's rows are added is the index of its first row, which
        // the licence card needs below.
        firstItems.push_back(static_cast<int>(unlocker->items.size()));
        for (const std::string& name : def.products) {
            GameObject* row = BuildOrderRow(&gridObj->transform(), catalog, name);
            row->SetActive(false);
            unlocker->items.emplace_back(row);
        }
    }
    // The arrow handlers capture this handle and test it, so they do not depend on a bare pointer
    // to the grid.
    Ref<PagedGrid> g = grid;
    grid->previous = TextButton("PreviousPageButton", &products->transform(), {0, 0}, {70, 40}, {140, 80}, "<", kBlue,
                                [g] { if (g) g->Turn(-1); });
    grid->next = TextButton("NextPageButton", &products->transform(), {1, 0}, {-70, 40}, {140, 80}, ">", kBlue,
                            [g] { if (g) g->Turn(1); });
    grid->pageText = Label("PageText", &products->transform(), {0.5f, 0}, {0, 40}, {300, 80}, "1 / 1", 36);
    grid->pageText->color = kInk;

    GameObject* licences = GameObject::Create("LicensesPage", p);
    licences->AddComponent<engine::RectTransform>()->Place({0, 1}, {30, -125}, {1140, 770}, {0, 1});
    // Goes through the licences in the same order as the loop that filled `firstItems`, so entry i
    // belongs to licence i. The card's number is one higher, as cards count from 1.
    for (std::size_t i = 0; i < content::Licences().size(); ++i)
        unlocker->licenses.push_back(BuildLicenceCard(&licences->transform(), static_cast<int>(i) + 1,
                                                      content::Licences()[i], firstItems[i], catalog));
    // The products page is left active while the other pages are hidden, which agrees with the
    // first tab being the blue one at the start.
    licences->SetActive(false);

    GameObject* units = BuildUnitsPage(rt, p);
    BuildCart(p, *cart);

    // Tabs: order rows, licences or shelf units; the cart stays beside them all.
    struct Tab {
        const char* button;
        const char* label;
        const char* title;
        GameObject* page;
    };
    const std::vector<Tab> tabs{{kProductsTabButton, "PRODUCTS", "Order Stock", products},
                                {kLicensesTabButton, "LICENCES", "Licences", licences},
                                {kUnitsTabButton, "UNITS", "Shelf Units", units}};
    engine::Text* title = nullptr;
    for (Transform* child : p->children())
        if (child->gameObject().name == "ShopTitle") title = child->gameObject().GetComponent<engine::Text>();
    // The list is shared because each handler is made while it is still being filled. At the click
    // every handler sees all three entries; a copy captured in the loop would hold only the tabs
    // made before it.
    auto pages = std::make_shared<std::vector<std::pair<Ref<GameObject>, Ref<engine::Button>>>>();
    Ref<engine::Text> titleRef = title;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Copied into a string of its own, so the handler does not refer to the local `tabs` list,
        // which is gone when this function returns.
        const std::string heading = tabs[i].title;
        // Narrow enough that the three keep clear of the page's title in the middle.
        engine::Button* b = TextButton(tabs[i].button, p, {0, 1}, {135 + 220.f * static_cast<float>(i), -62}, {210, 84},
                                       tabs[i].label, i == 0 ? kBlue : kTabOff, [pages, i, titleRef, heading] {
                                           for (std::size_t j = 0; j < pages->size(); ++j) {
                                               auto& [page, button] = (*pages)[j];
                                               // Every click sets all the pages and tabs in the
                                               // list, so exactly one of them is open whatever was
                                               // open before, and pressing the current tab again
                                               // changes nothing.
                                               if (page) page->SetActive(j == i);
                                               if (button) button->GetComponent<engine::Image>()->color = j == i ? kBlue : kTabOff;
                                           }
                                           if (titleRef) titleRef->text = heading;
                                       });
        pages->emplace_back(tabs[i].page, b);
    }
}

}  // namespace scenes
