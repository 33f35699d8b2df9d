#pragma once
#include "app/desktop/UiPainter.h"

#include <optional>
#include <string>

struct ImDrawList;

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

struct ScreenMapping;

// What the window shows of a level beyond the game's own canvas, read from the level as it is
// (never changing it): a progress bar from the start to the end zone, the first level's "hold and
// drag" hint until the first touch, a progress bar and spinner on the start-up screen, and the
// win and loss panels behind the game's titles, the win
// one with the multiplier reached and the segments brought home.
class GameHud {
public:
    // The panels' cards sit under the game's canvas (its titles go on them); the rest over it,
    // and under what the kit puts over the game (UiRenderer::Canvases::OverGame).
    enum class Layer { BehindCanvas, OverCanvas };
    void Draw(engine::World& world, const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list, double realTime,
              Layer layer);

    // What the panels show, for tests and the gallery.
    struct Result {
        int multiplier = 1;  // the highest strip reached
        int segments = 0;    // body segments still attached
    };
    Result result() const { return result_; }
    // Reads the level (once a frame; Draw does it too).
    void Observe(engine::World& world, double realTime);
    bool winShowing() const { return win_; }
    bool lossShowing() const { return loss_; }
    bool hintShowing() const { return hint_; }
    float progress() const { return progress_; }
    // The win or loss panel's card with its title's ribbon as last drawn (window units); empty
    // when no panel was drawn.
    const std::optional<UiPainter::Box>& panelDrawn() const { return panelDrawn_; }

private:
    void DrawStartUp(const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list, double realTime) const;
    // Returns the panel's box, when one is drawn.
    std::optional<UiPainter::Box> DrawBehind(const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list,
                                             double realTime) const;
    void DrawFront(const ScreenMapping& mapping, UiPainter& ui, ImDrawList* list, double realTime) const;

    const engine::GameObject* level_ = nullptr;
    std::optional<float> endZoneZ_;  // where the level's end zone begins
    bool touched_ = false;
    bool win_ = false, loss_ = false, hint_ = false;
    double panelSince_ = 0.0;
    float progress_ = 0.0f;
    float startZ_ = 0.0f;
    Result result_;
    std::optional<UiPainter::Box> panelDrawn_;
    uint64_t observedFrame_ = ~0ull;
};

}  // namespace app
