// The UI model: HUD elements as components in the object tree, so panels are shown
// and hidden like any object. A Canvas is the root of a screen overlay; RectTransform
// lays a child out inside its parent with anchors, so one layout fits any screen.
// The front end draws the active tree and routes taps back through UI::PointerDown /
// PointerUp; tests and scenario scripts click buttons by object name.
//
// Coordinates: canvas units, origin bottom-left. A canvas is `referenceHeight` units
// tall whatever the screen, and as wide as the screen's aspect makes it; with a
// `minimumWidth` a narrow (portrait) screen makes it taller instead of narrower.
//
// Draw order is explicit: every root canvas, and every canvas inside one that sets
// `overrideSorting`, is a sort group with its own `sortingOrder`. Groups draw in
// ascending order (equal orders in the order the tree is walked), each group's elements
// in tree order, and the hit test walks the same list from the front, so what is drawn
// on top is also what a tap reaches.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Rendering.h"

namespace engine {

// Every change that could move, show or hide a UI element moves this count on: a watched
// setting written with another value, a rect transform rescaled or reordered among its
// siblings, an object turned on or off. What was laid out from the UI (the hit-test list,
// a HUD layout) holds while it, the object tree and the screen stay the same.
namespace ui_detail {
inline std::uint64_t changes = 1;
}
inline void UIChanged() { ++ui_detail::changes; }

// A UI setting that reads as its value and tells UIChanged when written with another.
// `get()` where a template wants the value's own type (glm's operators, say).
template <class T>
class Watched {
public:
    Watched(T v = T{}) : v_(v) {}  // implicit, so settings are written as plain values
    Watched(const Watched&) = default;
    Watched& operator=(const T& v) {
        if (!(v_ == v)) {
            v_ = v;
            UIChanged();
        }
        return *this;
    }
    Watched& operator=(const Watched& other) { return *this = other.v_; }
    operator const T&() const { return v_; }
    const T& get() const { return v_; }

private:
    T v_;
};

struct Rect {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Canvas final : public Component {
public:
    Watched<int> sortingOrder = 0;           // higher draws on top and is hit first
    Watched<bool> overrideSorting = false;   // inside another canvas: draw as a group of its own
    Watched<float> referenceHeight = 1080.f;
    Watched<float> minimumWidth = 0.f;       // canvas units; 0: the height alone sets the scale
    Watched<bool> blocksTapsBehind = false;  // a sort group that dims the screen behind it and takes every tap
    Watched<bool> enabled = true;
    // Root canvas: screen pixels kept clear at the left, bottom, right and top edges (a
    // banner). The children lay out in the rest, which the reference height then fills.
    Watched<glm::vec4> safeInsets = glm::vec4(0);

    float scaleFactor() const;      // screen pixels per canvas unit (of the root canvas)
    Rect rect() const;              // the whole canvas, in canvas units
    Rect safeRect() const;          // the part its children lay out in, in canvas units
    bool IsRoot() const;            // no canvas above it
    const Canvas& Root() const;     // the canvas that sets the scale: itself or the topmost above
    // The order its elements draw in: its own when it is a sort group, else its parent's.
    int EffectiveOrder() const;
};

class RectTransform final : public Component {
public:
    Watched<glm::vec2> anchorMin = glm::vec2(0.5f), anchorMax = glm::vec2(0.5f);
    Watched<glm::vec2> pivot = glm::vec2(0.5f);
    Watched<glm::vec2> anchoredPosition = glm::vec2(0);
    Watched<glm::vec2> sizeDelta = glm::vec2(100.f);

    // Fills the parent, like a stretched panel.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    void SetWidth(float width) { sizeDelta = glm::vec2(width, sizeDelta.get().y); }
    // Anchored at one point of the parent (0..1 each way), with a fixed size.
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotPoint = {0.5f, 0.5f}) {
        anchorMin = anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
        pivot = pivotPoint;
    }
};

// Base of everything drawn: a colour and whether it catches taps.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // read by each hit test itself
    Watched<bool> enabled = true;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; color = {0.1f, 0.1f, 0.1f, 1}; }
    std::string text;
    float fontSize = 36.f;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
};

class Image final : public Graphic {
public:
    enum class Type { Simple, Filled };
    TextureRef sprite;       // null: a plain coloured rectangle
    Type type = Type::Simple;
    float fillAmount = 1.f;  // 0..1, for Filled
    float cornerRadius = 0.f;
};

// Anything the player can press or drag.
class Selectable : public Component {
public:
    bool interactable = true;
    Watched<bool> enabled = true;
    bool IsInteractable() const;  // interactable, enabled and on an active object
};

class Button final : public Selectable {
public:
    using Listener = std::function<void()>;
    using RefusedListener = std::function<void(const std::string& reason)>;
    // Why the button cannot be pressed now, told to the player who taps it anyway.
    std::string unavailableReason;

    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void AddRefusedListener(RefusedListener l) { refused_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Runs the listeners when the button can be pressed and returns true. When it
    // cannot, a shown button with an `unavailableReason` tells its refused listeners.
    bool Click();

private:
    std::vector<Listener> listeners_;
    std::vector<RefusedListener> refused_;
};

class Slider final : public Selectable {
public:
    float minValue = 0.f, maxValue = 1.f;
    bool wholeNumbers = false;
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    float normalizedValue() const;
    // Clamps to the range (rounded when whole numbers) and tells listeners if it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

private:
    float Constrain(float v) const;
    float value_ = 0.f;
};

class Toggle final : public Selectable {
public:
    std::vector<std::function<void(bool)>> onValueChanged;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);

private:
    bool isOn_ = false;
};

class InputField final : public Selectable {
public:
    int characterLimit = 0;  // 0: no limit
    std::string placeholder;
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    const std::string& text() const { return text_; }
    void SetText(std::string t);
    void EndEdit();

private:
    std::string text_;
};

// A text shown from a value, formatted again only when the value changed or something
// else wrote the text since: formatting texts that did not change is most of what a HUD
// costs a headless frame. Floats compare by their bits, so -0 and NaN format anew.
template <class V>
class ShownText {
public:
    template <class MakeText>
    void Show(Text* t, const V& value, MakeText&& makeText) {
        if (!t) return;
        if (shown_ && target_ == t->handle() && Same(value_, value) && t->text == text_) return;
        t->text = makeText(value);
        text_ = t->text;
        value_ = value;
        target_ = t->handle();
        shown_ = true;
    }

private:
    static bool Same(const V& a, const V& b) {
        if constexpr (std::is_same_v<V, float>) return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
        else if constexpr (std::is_same_v<V, double>) return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        else return a == b;
    }
    V value_{};
    std::string text_;
    ObjectHandle target_;
    bool shown_ = false;
};

// One element to draw, in draw order (back to front).
struct UIDrawItem {
    // Backdrop: the whole screen behind a sort group that blocks taps behind it.
    enum class Kind { Backdrop, Image, Text, Button, Slider, Toggle, InputField };
    Kind kind;
    GameObject* object;
    Rect rect;           // screen pixels, origin bottom-left
    float scale;         // screen pixels per canvas unit
    int canvasOrder;     // the order of its sort group
};

struct UI {
    // The element's rectangle in screen pixels, or an empty rect off any canvas.
    static Rect ScreenRect(const GameObject& obj);
    static Rect CanvasRect(const GameObject& obj);
    // Every visible element of every active canvas, back to front. The canvases are
    // walked again only after the UI changed (UIChanged), the object tree changed or the
    // screen was resized.
    static std::vector<UIDrawItem> DrawList();
    // The front-most tap-catching element under a screen point, or null: a look through
    // that same kept list, so asking again costs little.
    static GameObject* HitTest(glm::vec2 screenPoint);
    // What the running runtime's UI is laid out from; equal stamps, the same layout.
    struct Stamp {
        std::uint64_t changes = 0, tree = 0;
        int width = 0, height = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp CurrentStamp();
    // For a layout that reads only the UI and settings of its own: whether the UI changed
    // since it last laid out. Its own writes count as part of that layout.
    class LayoutGate {
    public:
        bool Stale() const { return !(CurrentStamp() == laidOut_); }
        void Done() { laidOut_ = CurrentStamp(); }
        void Invalidate() { laidOut_ = {}; }

    private:
        Stamp laidOut_;  // zero changes: never laid out
    };
    // Clicks the first active button of that object name; logs and returns false if
    // there is none or it cannot be pressed.
    static bool ClickButton(std::string_view objectName);
    // The text of the first active Text of that object name, or null.
    static const Text* FindText(std::string_view objectName);
    // Pointer routing from the front end: a press and release on the same control clicks it.
    static void PointerDown(glm::vec2 screenPoint);
    static void PointerDrag(glm::vec2 screenPoint);
    static void PointerUp(glm::vec2 screenPoint);
    // The input field being typed into, if any.
    static InputField* focusedField();
    // Installs the hit test into the running runtime's input.
    static void Install();
};

}  // namespace engine
