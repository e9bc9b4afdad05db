/*
 * Builds one JSON object from the live game by reading its singletons, the preferences and the UI
 * draw list anew on each call. DumpState fills the object from the top down, using the small
 * helpers for customers, shelf sections and the board, then hands it by reference to the shop,
 * staff, guide and ads dumpers, which work on the same object. Absence shows in two ways: when a
 * manager does not exist its keys are left out, while an empty reference inside an existing part
 * usually becomes null.
 */
#include "app/StateDump.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/NpcCustomer.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "player/CameraLook.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "player/ShelfManager.h"
#include "progression/UIManager.h"
#include "scenes/GameplayScene.h"
#include "sdk/EventLog.h"
#include "sdk/RemoteConfig.h"
#include "services/AdConstants.h"
#include "services/AdController.h"
#include "services/ConnectionManager.h"
#include "services/QeltAnalysisManager.h"
#include "services/RemoteKeys.h"

using nlohmann::json;

namespace {

json Vec(const engine::Vector3& v) { return json::array({v.x, v.y, v.z}); }

// An empty reference becomes null instead of being skipped, so the array has the same length and
// order as the list.
json Names(const std::vector<engine::Ref<engine::GameObject>>& list) {
    json out = json::array();
    for (const auto& r : list) out.push_back(r ? json(r->name) : json(nullptr));
    return out;
}

// Products and positions run in parallel: entry i of both describes the same placed product, and
// both hold null where the reference is empty. The count is the list's size, so it includes such
// empty entries, and the capacity is the number of placeholders.
json Section(InteractableObjects& s) {
    json j;
    j["name"] = s.gameObject().name;
    j["id"] = s.gameObject().GetInstanceID();
    j["fridge"] = s.isFridge;
    j["capacity"] = s.productsPlaceHolderShelf.size();
    j["products"] = Names(s.productPlacedShelf);
    json positions = json::array();
    for (const auto& p : s.productPlacedShelf) positions.push_back(p ? Vec(p->transform().position()) : json(nullptr));
    j["positions"] = positions;
    j["count"] = s.productPlacedShelf.size();
    j["priceTag"] = s.priceTag ? json(s.priceTag->text) : json(nullptr);
    return j;
}

// Name, active flag and position are given for any object; the keys from state onward appear only
// when it carries an NpcCustomer.
json Customer(engine::GameObject& obj) {
    json j;
    j["name"] = obj.name;
    j["active"] = obj.activeInHierarchy();
    j["position"] = Vec(obj.transform().position());
    if (auto* npc = obj.GetComponent<NpcCustomer>()) {
        j["state"] = enums::ToString(npc->customerState);
        j["target"] = Vec(npc->target);
        j["arrived"] = npc->IsArrived();
        j["products"] = Names(npc->boughtProducts);
        j["wants"] = static_cast<int>(npc->numberProductToBuy);
        j["shelfIndex"] = npc->ShelfIndex;
        j["money"] = npc->_money;
        json holding = nullptr;  // the payment held out: "Cash" or "Card"
        // Should several props be active, the last in the list wins; with none active the value
        // stays null.
        for (const auto& prop : npc->methodPayemet)
            if (prop && prop->activeSelf()) holding = prop->name;
        j["holding"] = holding;
    }
    return j;
}

json Look(const CameraLook& look) {
    return {{"tilt", look.m_VerticalRot},
            {"invertX", look.m_InvertX},
            {"invertY", look.m_InvertY},
            {"fingers", look.m_AvailableTouchesId}};
}

// Which face of the store board the street sees: the one nearer the entrance.
json BoardFace(InteractableObjects& board) {
    engine::Transform* open = board.transform().Find(scenes::kBoardOpenFace);
    engine::Transform* closed = board.transform().Find(scenes::kBoardClosedFace);
    if (!open || !closed) return nullptr;
    // The face with the smaller z counts as the nearer one. Open at 1.0 and closed at 1.2 gives
    // "open"; equal values give "closed", as the test is strict.
    return open->position().z < closed->position().z ? "open" : "closed";
}

}  // namespace

// The services layer: the connectivity probe, every remote switch with where its value
// came from, the per-kind ad switches and the analytics events still to upload.
json Services() {
    json connectivity = {{"addresses", ConnectionManager::addresses()},
                         {"checking", AdConstants::isInternetBeingChecked},
                         {"available", AdConstants::isInternetAvaialble}};
    json switches = json::object();
    // The value and its source are read through static calls, so the switches are listed even when
    // there is no AdController; the address and the start state below need the instance.
    for (std::string_view key : RemoteKeys::kSwitches)
        switches[std::string(key)] = {{"value", AdController::RemoteBool(key)}, {"source", AdController::RemoteSource(key)}};
    json remote = {{"switches", switches}};
    if (AdController* ads = AdController::instance) {
        remote["address"] = ads->remoteConfigAddress;
        // Without a remote config object the lastError key is left out, which differs from an
        // error text that is present but empty.
        if (sdk::RemoteConfig* rc = ads->remoteConfig()) remote["lastError"] = rc->info().error;
        remote["adsInitialised"] = ads->startStep() == AdController::StartStep::Initialised;
    }
    const json adKinds = {{"banner", AdConstants::showBannerAd},
                          {"adaptiveBanner", AdConstants::showAdaptiveBannerAd},
                          {"native", AdConstants::showNativeBannerAd},
                          {"static", AdConstants::showStaticAd},
                          {"interstitial", AdConstants::showInterstitialAd},
                          {"rewarded", AdConstants::showRewardedAd},
                          {"rewardedInterstitial", AdConstants::showRewardedInterstitialAd},
                          {"appOpen", AdConstants::showAppOpenAd},
                          {"lowEndDevice", AdConstants::isLowEndDevice},
                          {"limitAds", AdConstants::limitAds}};
    // Stays null until the analytics manager exists. After that the log and the uploader are
    // looked up separately, so "folder" and "written" can be there without "upload", or the
    // reverse.
    json analytics = nullptr;
    if (QeltAnalysisManager* a = QeltAnalysisManager::Instance) {
        // The double braces matter: a list of pairs that each start with a string becomes a JSON
        // object, here one with the single key "sent".
        analytics = {{"sent", a->sentEvents.size()}};
        if (sdk::EventLog* log = a->eventLog()) {
            analytics["folder"] = log->folder().string();
            analytics["written"] = log->written();
        }
        if (sdk::EventUploader* up = a->uploader())
            analytics["upload"] = {{"pending", up->Pending()}, {"uploaded", up->uploaded()},
                                   {"failures", up->failures()}, {"lastError", up->lastError()}};
    }
    return {{"connectivity", connectivity}, {"remote", remote}, {"adKinds", adKinds}, {"analytics", analytics}};
}

json DumpState(engine::Runtime& rt) {
    json s;
    s["scene"] = rt.activeScene().name;
    s["time"] = rt.time().time;
    s["money"] = Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT);
    s["moneyText"] = engine::Format::F2(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT)) + "$";

    // Without a GameManager, the keys from storeState to desk are missing, not null, so a reader
    // has to test for them first.
    if (GameManager* gm = GameManager::instance) {
        s["storeState"] = enums::ToString(gm->storeState);
        s["clock"] = gm->ClockText();
        s["dayCount"] = gm->dayCount;
        s["dailyProfit"] = gm->dailyProfit;
        s["totalSpent"] = gm->totalSpent;
        s["customersServed"] = gm->customersServedCount;
        s["checkout"] = {{"received", gm->_recieved}, {"total", gm->_total}, {"change", gm->_change}, {"give", gm->_give}};
        json customers = json::array();
        // Empty references are skipped here, so an index in this array need not match the index in
        // gm->customers. The pool below goes through Names and keeps its empty places as null.
        for (const auto& c : gm->customers)
            if (c) customers.push_back(Customer(*c));
        s["customers"] = customers;
        s["pool"] = Names(gm->customersObjectPooling);
        json inShop = json::array();
        for (const auto& c : gm->customersInShop)
            if (c) inShop.push_back(c->name());
        s["customersInShop"] = inShop;
        json units = json::array();
        for (const auto& unit : gm->shelfes) {
            // Empty units, and empty sections within a unit, are skipped too, so positions in
            // "shelves" can differ from those in gm->shelfes.
            if (!unit) continue;
            json u;
            u["name"] = unit->gameObject().name;
            u["type"] = unit->shelfType;
            json sections = json::array();
            for (const auto& sec : unit->shelfList)
                if (sec) sections.push_back(Section(*sec));
            u["sections"] = sections;
            units.push_back(u);
        }
        s["shelves"] = units;
        if (InteractableObjects* desk = gm->cashierInteractableScript.get()) {
            // Stays an empty array when nobody is being served or the one served has no
            // NpcCustomer; "serving" tells the first case apart by being null.
            json counter = json::array();
            if (desk->targetCustomer)
                if (auto* npc = desk->targetCustomer->GetComponent<NpcCustomer>()) counter = Names(npc->boughtProducts);
            s["desk"] = {{"queue", Names(desk->customersDesk)},
                         {"serving", desk->targetCustomer ? json(desk->targetCustomer->name) : json(nullptr)},
                         {"counter", counter}};
        }
    }
    if (PlayerInteract* p = PlayerInteract::instance) {
        s["player"] = {{"position", Vec(p->transform().position())},
                       {"carrying", p->pickedObject ? json(p->pickedObject->name) : json(nullptr)},
                       {"target", p->newtarget ? json(p->newtarget->name) : json(nullptr)},
                       {"atDesk", p->atDesk()},
                       {"yaw", p->transform().eulerAngles().y}};
        // Has to follow the assignment above, which replaces the whole "player" object and would
        // drop a "look" added earlier.
        if (auto* look = p->GetComponent<CameraLook>()) s["player"]["look"] = Look(*look);
    }

    // A missing board leaves the key out, while a board that lacks one of its two faces gives a
    // null face.
    if (InteractableObjects* board = InteractableObjects::instance) s["board"] = {{"face", BoardFace(*board)}};

    // What the HUD shows: every active element with a name worth reading.
    json panels = json::array(), texts = json::object();
    for (const engine::UIDrawItem& item : engine::UI::DrawList()) {
        // An image counts as a panel only if it has children and is not a button, which leaves out
        // plain icons and pressable elements.
        if (item.kind == engine::UIDrawItem::Kind::Image && item.object->GetComponent<engine::Image>() &&
            item.object->transform().childCount() > 0 && !item.object->GetComponent<engine::Button>())
            panels.push_back(item.object->name);
        if (item.kind == engine::UIDrawItem::Kind::Text) {
            // A text object called "Label" is filed under its parent's name, since many elements
            // could share that child name: a "Label" under "Play" becomes texts["Play"].
            const std::string& name = item.object->name == "Label" && item.object->transform().parent()
                                          ? item.object->transform().parent()->gameObject().name
                                          : item.object->name;
            // Texts are keyed by name alone, so when two drawn texts end up with the same name the
            // later one in the draw list replaces the earlier.
            texts[name] = item.object->GetComponent<engine::Text>()->text;
        }
    }
    s["panels"] = panels;
    s["texts"] = texts;
    s["services"] = Services();
    // These four write into s in place and return nothing. DumpAdsState, for one, adds no key at
    // all when there is no AdController.
    DumpShopState(rt, s);
    DumpStaffState(rt, s);
    DumpGuideState(rt, s);
    DumpAdsState(rt, s);
    return s;
}
