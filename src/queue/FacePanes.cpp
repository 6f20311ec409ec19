#include "queue/FacePanes.h"

#include "platform/Random.h"

TFacePanes::TFacePanes(Random& random, DrawFace draw) : m_random(random), m_draw(std::move(draw)) {}

void TFacePanes::ShowInitialFaces() {
    for (int pane = 0; pane < PaneCount; ++pane) {
        m_draw(pane, Picture::Second);
    }
    m_faceState.fill(false);
}

void TFacePanes::UpdateFacePanes() {
    m_random.Randomize();
    for (int pane = 0; pane < PaneCount; ++pane) {
        const bool first = m_random.Next(Ranges[pane]) % 2 == 1;
        if (first != m_faceState[pane]) {
            m_draw(pane, first ? Picture::First : Picture::Second);
        }
        m_faceState[pane] = first;
    }
}
