/*
 * Keeps one live toast per scene behind static calls: Show hands the message to Display, which
 * sizes and shows the chip, and Update hides it when the countdown ends.
 */
#include "progression/Toast.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

Toast* Toast::instance = nullptr;

void Toast::Awake() {
    if (!instance) instance = this;
}

void Toast::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Toast::Show(const std::string& message) {
    if (instance) instance->Display(message);
}

void Toast::Refuse(const std::string& message) {
    engine::Debug::Log(message);
    Show(message);
}

bool Toast::IsShown() const { return chip && chip->activeSelf(); }

// The text keeps its last message after the chip hides, so visibility is tested first.
std::string Toast::Message() const { return IsShown() && text ? text->text : std::string(); }

void Toast::Display(const std::string& message) {
    // Restarts the full countdown for a replacing message.
    left_ = seconds;
    if (text) {
        text->text = message;
        // Roughly half a font size per character, plus the margins; long texts wrap.
        const float width = 80.f + 0.55f * text->fontSize * static_cast<float>(message.size());
        // At font size 40, 37 characters ask for 80 + 22 x 37 = 894; 100 would ask for 2280 and
        // get maxWidth.
        const float fitted = std::min(width, maxWidth);
        if (auto* rect = chip ? chip->GetComponent<engine::RectTransform>() : nullptr) rect->SetWidth(fitted);
        if (auto* rect = text->gameObject().GetComponent<engine::RectTransform>()) rect->SetWidth(fitted - 40.f);
    }
    if (chip) chip->SetActive(true);
}

void Toast::Update() {
    if (left_ <= 0) return;
    left_ -= engine::Time::unscaledDeltaTime();
    if (left_ <= 0 && chip) chip->SetActive(false);
}
