#pragma once

#include <array>

class QVariantAnimation;
class QWidget;

namespace QYkWidget {

// The opacities of an image button's four state frames (normal, entered, pressed, disabled),
// cross-faded when the button's state changes. The image buttons inherit it beside their
// widget base. GUI thread only.
class FadingFrames
{
public:
    double normalOpacity() const { return m_opacity[0]; }
    double enteredOpacity() const { return m_opacity[1]; }
    double pressedOpacity() const { return m_opacity[2]; }
    double disableOpacity() const { return m_opacity[3]; }

protected:
    // widget is repainted on every step of a fade.
    explicit FadingFrames(QWidget* widget);
    ~FadingFrames();
    FadingFrames(const FadingFrames&) = delete;
    FadingFrames& operator=(const FadingFrames&) = delete;

    // Sends the frame of state (0 normal, 1 entered, 2 pressed, 3 disabled) to opacity 1 and
    // the other three to 0: animated, or stopped and assigned at once (the caller repaints).
    void FadeTo(int state, bool animate);
    const std::array<double, 4>& FrameOpacities() const { return m_opacity; }

private:
    std::array<double, 4> m_opacity{{1.0, 0.0, 0.0, 0.0}};
    std::array<QVariantAnimation*, 4> m_animations{};
};

}  // namespace QYkWidget
