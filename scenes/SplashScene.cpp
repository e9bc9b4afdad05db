/*
 * Builds the opening screen on its own canvas: the studio's name, a line with the game's title and
 * a progress bar, with the texts and the waiting time taken from the menu content. The splshscene
 * component on the canvas is given the bar's parts to work with.
 */
#include "scenes/SplashScene.h"

#include "content/Menu.h"
#include "progression/splshscene.h"
#include "scenes/AdScreens.h"
#include "scenes/HudBuild.h"
#include "scenes/ScreenBuild.h"

namespace scenes {

void BuildSplash(engine::Runtime& rt) {
    const content::MenuContent& menu = content::Menu();
    engine::Transform* canvas = ScreenCanvas(rt, "SplashCanvas", {0.10f, 0.16f, 0.26f, 1});
    engine::Text* studio = Label("StudioName", canvas, {0.5f, 0.58f}, {0, 0}, {1400, 140}, menu.studioName, 110);
    studio->color = {1, 1, 1, 1};
    studio->bold = true;
    Label("StudioPresents", canvas, {0.5f, 0.58f}, {0, -120}, {1000, 60}, "presents " + menu.gameTitle, 44)->color =
        {0.85f, 0.88f, 0.95f, 1};
    const ProgressBar bar = BuildProgressBar(canvas, "SplashProgress", {0.5f, 0.18f}, {0, 0}, {900, 18});
    auto* splash = canvas->gameObject().AddComponent<splshscene>();
    splash->wait.delay = menu.splashSeconds;
    // The bar is built earlier because its fill and text are handed over here.
    splash->wait.progressBar = bar.fill;
    splash->wait.progressText = bar.text;
    splash->wait.label = "Starting";
    AddAdScreens(rt, canvas->gameObject());  // an ad may show while the scene waits
}

}  // namespace scenes
