#pragma once

#include <QtGlobal>
#include <array>
#include <functional>

class Random;

// The four face panes of the activity panel: which of its two pictures each pane shows, and
// the random flips between them while a run works.
class TFacePanes final {
public:
    enum class Picture { First, Second };
    // Draws the pane's picture (pane 0 to 3) into it.
    using DrawFace = std::function<void(int pane, Picture picture)>;

    static constexpr int PaneCount = 4;
    // A pane shows its first picture when a draw from [0, range) is odd.
    static constexpr std::array<int, PaneCount> Ranges{3, 10, 5, 10};

    TFacePanes(Random& random, DrawFace draw);
    Q_DISABLE_COPY_MOVE(TFacePanes)

    // Every pane gets its second picture.
    void ShowInitialFaces();
    // Reseeds from the clock, then flips each pane at random; a pane is drawn only when its
    // picture changes.
    void UpdateFacePanes();

    // True: the pane shows its first picture; false: its second, or nothing drawn yet.
    const std::array<bool, PaneCount>& FaceState() const { return m_faceState; }

private:
    Random& m_random;
    const DrawFace m_draw;
    std::array<bool, PaneCount> m_faceState{};
};
