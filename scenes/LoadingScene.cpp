/*
 * Builds the loading screen's canvas from fixed positions, then adds a LoadingManager to that
 * canvas and hands it the delay, the bar's fill and text, and the click to play. Nothing here
 * moves the bar.
 */
#include "scenes/LoadingScene.h"

#include "content/Menu.h"
#include "content/Sounds.h"
#include "engine/Resources.h"
#include "progression/LoadingManager.h"
#include "scenes/AdScreens.h"
#include "scenes/HudBuild.h"
#include "scenes/ScreenBuild.h"

namespace scenes {

void BuildLoading(engine::Runtime& rt) {
    const content::MenuContent& menu = content::Menu();
    engine::Transform* canvas = ScreenCanvas(rt, "LoadingCanvas", {0.13f, 0.30f, 0.24f, 1});
    engine::Text* title = Label("LoadingTitle", canvas, {0.5f, 0.6f}, {0, 0}, {1400, 140}, menu.gameTitle, 120);
    title->color = {1, 1, 1, 1};
    title->bold = true;
    // Hangs from the same anchor as the title, 120 units below it, so the two keep their distance
    // on a screen of another shape.
    Label("LoadingTip", canvas, {0.5f, 0.6f}, {0, -120}, {1400, 60},
          "Tip: set fair prices and customers keep coming back", 40)->color = {0.86f, 0.93f, 0.88f, 1};
    const ProgressBar bar = BuildProgressBar(canvas, "LoadingProgress", {0.5f, 0.22f}, {0, 0}, {1100, 34});
    auto* loading = canvas->gameObject().AddComponent<LoadingManager>();
    loading->wait.delay = menu.loadingSeconds;
    loading->wait.progressBar = bar.fill;
    loading->wait.progressText = bar.text;
    loading->wait.label = "Opening the shop";
    // Kept silent on load, because the source is there for the manager to use through audioSource.
    auto* click = canvas->gameObject().AddComponent<engine::AudioSource>();
    click->playOnAwake = false;
    loading->audioSource = click;
    loading->audioClip = engine::Resources::Load<engine::AudioClip>(content::kClickClip);
    AddAdScreens(rt, canvas->gameObject());  // an ad may show while the scene waits
}

}  // namespace scenes
