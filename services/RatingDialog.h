// The rating prompt: while "RATE_KEY" is 1 the ad service may raise its review event,
// and a listener opens this dialog. It freezes game time while open; the rate button
// stays unavailable until a star is chosen. Three stars or more open the store page and
// mark the game as rated; fewer send nothing. Rating or "later" restores time and closes.
#pragma once

#include <functional>
#include <string>
#include <vector>

class RatingDialog {
public:
    std::string storePage;  // the game's page in the store, opened for a good rating

    // "Enjoying " + the game's name.
    static std::string Title(const std::string& productName) { return "Enjoying " + productName; }

    void Open();
    bool isOpen() const { return open_; }
    void ChooseStar(int star);  // 1 to 5; anything else is ignored
    int stars() const { return stars_; }
    bool canRate() const { return open_ && stars_ > 0; }
    // False (nothing done) while no star is chosen.
    bool Rate();
    void Later();

private:
    void Close();

    bool open_ = false;
    int stars_ = 0;
    float savedTimeScale_ = 1.f;
};

// The ad service's review event: listeners show the rating dialog.
struct ReviewPrompt {
    static std::vector<std::function<void()>>& reviewDialogMethod();
    // Raises the event only while the player has not rated the game.
    static void PromptRateMenu();
};
