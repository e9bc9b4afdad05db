/*
 * Lays UI elements out under their canvases, flattens them into one back-to-front draw list, and
 * turns pointer events into clicks, slider values and text focus. RectOf computes rectangles in
 * canvas units, and the root canvas's scale factor takes them to screen pixels. Drawing and hit
 * testing read the same list, which is kept in the runtime's UISystem and walked again when the UI
 * stamp differs. PointerDown records what was pressed, PointerDrag moves a held slider, and
 * PointerUp acts only if the release lands on the same control. Those three share the pressed,
 * dragging and focused fields.
 */
#include "engine/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

// Pointer state of the running runtime's UI, and its draw list as last walked.
class UISystem : public RuntimeSystem {
public:
    // Held from pointer down to pointer up. It may be a button that cannot be clicked, kept so
    // that the release can give its reason.
    Ref<Selectable> pressed;
    Ref<Slider> dragging;
    // Outlives the press: it stays until a click completes on another control that can be used.
    Ref<InputField> focused;
    std::vector<UIDrawItem> drawList;
    UI::Stamp drawListStamp;  // zero changes: never walked

    static UISystem& Of(Runtime& rt) {
        // Made on first use, so the pointer calls and the draw list work whether or not Install
        // ran first.
        if (auto* s = rt.GetSystem<UISystem>()) return *s;
        return rt.AddSystem(std::make_unique<UISystem>());
    }
};

const Canvas* CanvasAbove(const GameObject& obj) {
    // Starts at the parent, so a canvas on the object itself does not count; that is what lets
    // IsRoot mean "none above".
    const Transform* parent = obj.transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<Canvas>() : nullptr;
}

// Climbs to the root canvas and computes rectangles on the way back down, each from its parent's.
// If no root canvas is met, onCanvas comes back false and the rectangle is a default one. The
// result is in canvas units.
Rect RectOf(const GameObject& obj, bool& onCanvas) {
    if (const Canvas* c = obj.GetComponent<Canvas>(); c && c->IsRoot()) {
        onCanvas = true;
        return c->safeRect();
    }
    const Transform* parent = obj.transform().parent();
    if (!parent) {
        onCanvas = false;
        return {};
    }
    const Rect p = RectOf(parent->gameObject(), onCanvas);
    const RectTransform* rt = obj.GetComponent<RectTransform>();
    // An object without a RectTransform is transparent to layout: its children anchor to the
    // rectangle it got from its own parent.
    if (!rt || !onCanvas) return p;
    const glm::vec2 psize = p.size();
    const glm::vec2 pivot = rt->pivot;
    const glm::vec2 aMin = p.min + psize * rt->anchorMin.get();
    const glm::vec2 aMax = p.min + psize * rt->anchorMax.get();
    const glm::vec3 s = obj.transform().localScale();
    // Say the parent spans 0 to 200 with anchors and pivot at 0.5, sizeDelta 50 and
    // anchoredPosition 10. The anchors meet at 100, the pivot lands at 110 and the element spans
    // 85 to 135. With local scale 2 it spans 60 to 160, growing about the pivot. Children see the
    // scaled rectangle, but their own sizeDelta is not multiplied by this scale.
    const glm::vec2 size = ((aMax - aMin) + rt->sizeDelta.get()) * glm::vec2(s.x, s.y);
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + rt->anchoredPosition.get();
    Rect r;
    r.min = pivotPos - size * pivot;
    r.max = r.min + size;
    return r;
}

// Finds the control that a hit belongs to, so a tap on a label inside a button reaches the button.
// The climb ends at the nearest canvas, after checking that canvas's own object.
Selectable* SelectableOf(GameObject* obj) {
    for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent()) {
        if (auto* s = t->gameObject().GetComponent<Selectable>()) return s;
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void SetSliderFromPoint(Slider& s, glm::vec2 screenPoint) {
    const Rect r = UI::ScreenRect(s.gameObject());
    const float w = r.size().x;
    if (w <= 0) return;
    // On a bar from 100 to 300, a pointer at 150 gives 0.25. Points off either end clamp, so a
    // drag can run past the bar.
    s.SetNormalizedValue(std::clamp((screenPoint.x - r.min.x) / w, 0.f, 1.f));
}

// One sort group: a root canvas or a nested canvas that sets its own order.
struct SortGroup {
    GameObject* root;
    int order;
};

bool StartsGroup(const GameObject& obj) {
    const Canvas* c = obj.GetComponent<Canvas>();
    return c && !c->IsRoot() && c->overrideSorting;
}

// Adds the group's elements in tree order; nested groups are queued, not walked.
void Walk(GameObject& obj, const SortGroup& group, float scale, std::vector<UIDrawItem>& out,
          std::vector<SortGroup>& nested) {
    // Returning here drops the whole subtree, including nested groups, which then are not queued
    // either.
    if (!obj.activeInHierarchy()) return;
    if (const Canvas* c = obj.GetComponent<Canvas>(); c && !c->enabled) return;
    // The test against the root matters: a nested group's own root also starts a group and would
    // otherwise queue itself without end.
    if (&obj != group.root && StartsGroup(obj)) {
        nested.push_back({&obj, obj.GetComponent<Canvas>()->sortingOrder});
        return;
    }
    // Added before the group's other items, so it lies behind them and catches only the taps they
    // let through. It covers the full screen, insets included.
    if (&obj == group.root && obj.GetComponent<Canvas>()->blocksTapsBehind) {
        const Rect screen = obj.GetComponent<Canvas>()->rect();
        out.push_back({UIDrawItem::Kind::Backdrop, &obj, {screen.min * scale, screen.max * scale}, scale, group.order});
    }
    bool onCanvas = false;
    Rect r = RectOf(obj, onCanvas);
    r.min *= scale;
    r.max *= scale;
    auto add = [&](UIDrawItem::Kind k) { out.push_back({k, &obj, r, scale, group.order}); };
    // The order here is the stacking order within one object: image, then control, then text on
    // top. HitTest meets them in reverse.
    if (auto* img = obj.GetComponent<Image>(); img && img->enabled) add(UIDrawItem::Kind::Image);
    if (auto* sel = obj.GetComponent<Selectable>(); sel && sel->enabled) {
        if (dynamic_cast<Button*>(sel)) add(UIDrawItem::Kind::Button);
        else if (dynamic_cast<Slider*>(sel)) add(UIDrawItem::Kind::Slider);
        else if (dynamic_cast<Toggle*>(sel)) add(UIDrawItem::Kind::Toggle);
        else if (dynamic_cast<InputField*>(sel)) add(UIDrawItem::Kind::InputField);
    }
    if (auto* txt = obj.GetComponent<Text>(); txt && txt->enabled) add(UIDrawItem::Kind::Text);
    // Children follow their parent in the list and so are drawn over it.
    for (Transform* c : obj.transform().children()) Walk(c->gameObject(), group, scale, out, nested);
}

}  // namespace

namespace {
// The screen's size less the root canvas's insets, never below one pixel.
glm::vec2 SafeSize(const Canvas& root) {
    // Insets are in screen pixels: x and z come off the width, y and w off the height. Negative
    // ones count as zero.
    const glm::vec4 in = glm::max(root.safeInsets.get(), glm::vec4(0));
    return glm::max(glm::vec2(static_cast<float>(Screen::width()) - in.x - in.z,
                              static_cast<float>(Screen::height()) - in.y - in.w),
                    glm::vec2(1));
}
}  // namespace

float Canvas::scaleFactor() const {
    const Canvas& root = Root();
    if (root.referenceHeight <= 0) return 1.f;
    const glm::vec2 safe = SafeSize(root);
    float s = safe.y / root.referenceHeight;
    // The smaller scale wins, so the minimum width fits on narrow screens. With a safe area of
    // 1000 by 2000 and a reference height of 1000 the scale is 2; a minimum width of 800 lowers it
    // to 1.25.
    if (root.minimumWidth > 0) s = std::min(s, safe.x / root.minimumWidth);
    return s > 0 && std::isfinite(s) ? s : 1.f;
}

Rect Canvas::rect() const {
    const float s = scaleFactor();
    return Rect{{0, 0}, {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s}};
}

Rect Canvas::safeRect() const {
    const Canvas& root = Root();
    const float s = scaleFactor();
    const glm::vec4 insets = root.safeInsets;
    const glm::vec2 origin = glm::vec2(std::max(insets.x, 0.f), std::max(insets.y, 0.f));
    // On an 800 by 1000 screen with 100-pixel insets in y and w, the safe size is 800 by 800. At
    // scale 2 this is (0, 50) to (400, 450), while rect() gives 400 by 500.
    return Rect{origin / s, (origin + SafeSize(root)) / s};
}

bool Canvas::IsRoot() const { return CanvasAbove(gameObject()) == nullptr; }

const Canvas& Canvas::Root() const {
    const Canvas* root = this;
    while (const Canvas* above = CanvasAbove(root->gameObject())) root = above;
    return *root;
}

int Canvas::EffectiveOrder() const {
    if (IsRoot() || overrideSorting) return sortingOrder;
    // A canvas that is not a root has one above it, so the pointer is not null here.
    return CanvasAbove(gameObject())->EffectiveOrder();
}

bool Selectable::IsInteractable() const { return interactable && enabled && gameObject().activeInHierarchy(); }

// Returns true when the click went through, even with no listeners. A button that is active and
// enabled but not interactable passes its reason, if it has one, to the refusal listeners; a
// disabled or inactive one refuses silently.
bool Button::Click() {
    if (!IsInteractable()) {
        if (enabled && gameObject().activeInHierarchy() && !unavailableReason.empty()) {
            auto refused = refused_;
            for (auto& l : refused)
                if (l) l(unavailableReason);
        }
        return false;
    }
    auto listeners = listeners_;  // a listener may change the list
    for (auto& l : listeners)
        if (l) l();
    return true;
}

float Slider::Constrain(float v) const {
    // The limits may be given in reverse, and std::clamp needs them in order. normalizedValue
    // keeps the direction: from 10 to 0, a value of 2.5 reads as 0.75.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float v) {
    const float c = Constrain(v);
    // Compared after constraining, so pushing a slider that is already at its end calls nobody.
    // The test also ends the loop when a listener sets the same value again.
    if (c == value_) return;
    value_ = c;
    // Copied so that a listener may change the list during the calls. The new value is stored
    // already, so listeners that read the slider see it.
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) l(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) l(isOn_);
}

void InputField::SetText(std::string t) {
    // Cut before the comparison: with a limit of 3, setting "abcd" over "abc" is no change and
    // calls nobody. A limit of zero or less means none.
    if (characterLimit > 0 && static_cast<int>(t.size()) > characterLimit) t.resize(static_cast<std::size_t>(characterLimit));
    if (t == text_) return;
    text_ = std::move(t);
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) l(text_);
}

// Only reports the text; clearing the focus is left to the caller.
void InputField::EndEdit() {
    auto listeners = onEndEdit;
    for (auto& l : listeners)
        if (l) l(text_);
}

Rect UI::CanvasRect(const GameObject& obj) {
    bool onCanvas = false;
    return RectOf(obj, onCanvas);
}

Rect UI::ScreenRect(const GameObject& obj) {
    bool onCanvas = false;
    Rect r = RectOf(obj, onCanvas);
    // Without a root canvas there is no scale to convert with, so the result is a default
    // rectangle.
    if (!onCanvas) return {};
    const Canvas* canvas = obj.GetComponentInParent<Canvas>();
    const float s = canvas ? canvas->scaleFactor() : 1.f;  // the root canvas's scale
    return Rect{r.min * s, r.max * s};
}

namespace {

std::vector<UIDrawItem> WalkDrawList(Runtime& rt) {
    std::vector<UIDrawItem> out;
    std::vector<SortGroup> groups;
    for (Canvas* c : rt.FindObjectsOfType<Canvas>())
        if (c->enabled && c->IsRoot()) groups.push_back({&c->gameObject(), c->sortingOrder});
    // Nested groups found while walking are walked in turn; the sort below puts every
    // group's elements in place, keeping tree order within a group and between equals.
    std::vector<std::pair<int, std::vector<UIDrawItem>>> walked;
    // Indexed because the list grows during the loop, and the group is copied out because that
    // growth can move its elements.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const SortGroup g = groups[i];
        std::vector<UIDrawItem> items;
        std::vector<SortGroup> nested;
        Walk(*g.root, g, g.root->GetComponent<Canvas>()->scaleFactor(), items, nested);
        walked.emplace_back(g.order, std::move(items));
        groups.insert(groups.end(), nested.begin(), nested.end());
    }
    // Orders compare across all canvases, not within a parent: a nested canvas with order -1 goes
    // behind its own root at 0. On a tie, nested groups follow the roots, since they were queued
    // later.
    std::stable_sort(walked.begin(), walked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, items] : walked) out.insert(out.end(), items.begin(), items.end());
    return out;
}

// The runtime's draw list, walked again only when its stamp moved on.
const std::vector<UIDrawItem>& CachedDrawList(Runtime& rt) {
    UISystem& ui = UISystem::Of(rt);
    const UI::Stamp now = UI::CurrentStamp();
    // The returned reference is to the stored list, so its contents last only until a later call
    // walks again.
    if (!(ui.drawListStamp == now)) {
        ui.drawList = WalkDrawList(rt);
        ui.drawListStamp = now;
    }
    return ui.drawList;
}

}  // namespace

UI::Stamp UI::CurrentStamp() {
    const Runtime* rt = Runtime::TryCurrent();
    // Whatever affects layout must move one of these four values. A change that moves none of them
    // leaves both drawing and hit testing on the old list.
    return Stamp{ui_detail::changes, rt ? rt->treeVersion() : 0, Screen::width(), Screen::height()};
}

std::vector<UIDrawItem> UI::DrawList() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? CachedDrawList(*rt) : std::vector<UIDrawItem>{};
}

GameObject* UI::HitTest(glm::vec2 screenPoint) {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    const auto& items = CachedDrawList(*rt);
    // The last item is drawn on top, so the search runs from the end.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->rect.Contains(screenPoint)) continue;
        GameObject* obj = it->object;
        const Graphic* g = nullptr;
        if (it->kind == UIDrawItem::Kind::Image) g = obj->GetComponent<Image>();
        else if (it->kind == UIDrawItem::Kind::Text) g = obj->GetComponent<Text>();
        // Only images and texts can let a tap through. Controls and backdrops leave g null and
        // take the hit, so a button whose label ignores taps is still found by its own item.
        if (g && !g->raycastTarget) continue;
        return obj;
    }
    return nullptr;
}

// Goes by name alone, without regard to position or to what covers the button. Namesakes without a
// Button are passed over, but the first one that has a Button decides the result, even when it
// refuses.
bool UI::ClickButton(std::string_view objectName) {
    Runtime& rt = Runtime::Current();
    for (GameObject* obj : rt.Objects()) {
        if (obj->name != objectName || !obj->activeInHierarchy()) continue;
        if (auto* b = obj->GetComponent<Button>()) {
            if (b->Click()) return true;
            const std::string why = b->unavailableReason.empty() ? "" : ": " + b->unavailableReason;
            Debug::LogWarning("Button '" + obj->name + "' cannot be pressed now" + why);
            return false;
        }
    }
    Debug::LogWarning("No active button named '" + std::string(objectName) + "'");
    return false;
}

// Takes the first active object of that name that carries a Text, and gives null when there is
// none.
const Text* UI::FindText(std::string_view objectName) {
    for (GameObject* obj : Runtime::Current().Objects())
        if (obj->name == objectName && obj->activeInHierarchy())
            if (const Text* t = obj->GetComponent<Text>()) return t;
    return nullptr;
}

void UI::PointerDown(glm::vec2 p) {
    UISystem& ui = UISystem::Of(Runtime::Current());
    Selectable* s = SelectableOf(HitTest(p));
    // A button that cannot be pressed still takes the tap, to say why on release.
    const auto* b = dynamic_cast<Button*>(s);
    const bool refusable = b && b->enabled && !b->unavailableReason.empty();
    ui.pressed = s && (s->IsInteractable() || refusable) ? s : nullptr;
    ui.dragging = nullptr;
    if (auto* slider = dynamic_cast<Slider*>(ui.pressed.get()); slider && slider->IsInteractable()) {
        ui.dragging = slider;
        // The press itself moves the slider to the pointer, before any drag.
        SetSliderFromPoint(*slider, p);
    }
}

void UI::PointerDrag(glm::vec2 p) {
    UISystem& ui = UISystem::Of(Runtime::Current());
    // Follows the pointer even when it leaves the slider, and checks again in case the slider was
    // switched off while held.
    if (Slider* s = ui.dragging.get(); s && s->IsInteractable()) SetSliderFromPoint(*s, p);
}

void UI::PointerUp(glm::vec2 p) {
    UISystem& ui = UISystem::Of(Runtime::Current());
    Selectable* pressed = ui.pressed.get();
    // Cleared before any listener runs, so a callback that reaches the UI finds no press in
    // progress.
    ui.pressed = nullptr;
    ui.dragging = nullptr;
    if (!pressed) return;
    // Controls are compared, not the objects hit, so pressing on a button's icon and releasing on
    // its label still counts.
    if (SelectableOf(HitTest(p)) != pressed) return;  // released elsewhere: no click
    if (!pressed->IsInteractable()) {
        if (auto* b = dynamic_cast<Button*>(pressed)) b->Click();  // tells why it cannot
        return;
    }
    // The old field ends its edit before the new control acts, so a button's listeners run after
    // the edit's. Focus is cleared first, so end-edit listeners no longer find this field focused.
    // A tap on empty space or on a refusing button has returned by now and leaves the focus alone.
    if (auto* field = ui.focused.get(); field && field != pressed) {
        ui.focused = nullptr;
        field->EndEdit();
    }
    if (auto* b = dynamic_cast<Button*>(pressed)) b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(pressed)) t->SetIsOn(!t->isOn());
    else if (auto* f = dynamic_cast<InputField*>(pressed)) ui.focused = f;
}

InputField* UI::focusedField() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    // Only looks the system up: asking about focus does not create it.
    auto* ui = rt->GetSystem<UISystem>();
    return ui ? ui->focused.get() : nullptr;
}

void UI::Install() {
    Runtime& rt = Runtime::Current();
    UISystem::Of(rt);
    // Lets the input side ask whether a point is over the UI. A canvas backdrop counts as a hit,
    // so it blocks taps across the whole screen.
    rt.input().uiHitTest = [](glm::vec2 p) { return HitTest(p) != nullptr; };
}

}  // namespace engine
