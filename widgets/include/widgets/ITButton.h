#pragma once

#include "widgets/ColorButton.h"
#include "widgets/ImageFrames.h"

#include <QVector>

namespace QYkWidget {

// An icon-and-text button (menu items): the colours of TButton with the cross-fading frames of
// IButton, icon and text centred side by side. GUI thread only.
class ITButton : public ColorButton
{
    Q_OBJECT
    Q_PROPERTY(double normalOpacity READ normalOpacity WRITE setNormalOpacity NOTIFY normalOpacityChanged)
    Q_PROPERTY(double enteredOpacity READ enteredOpacity WRITE setEnteredOpacity NOTIFY enteredOpacityChanged)
    Q_PROPERTY(double pressedOpacity READ pressedOpacity WRITE setPressedOpacity NOTIFY pressedOpacityChanged)
    Q_PROPERTY(double disableOpacity READ disableOpacity WRITE setDisableOpacity NOTIFY disableOpacityChanged)

public:
    ITButton(const QString& image, const QString& text, int spacing, QWidget* parent = nullptr);
    ITButton(const QStringList& images, const QString& text, int spacing, QWidget* parent = nullptr);

    static const ButtonColors& DefaultColors();
    static const ButtonColors& PresetColors();

    void SetBorderVisible(bool on);
    // Selects the icon; the button keeps its size. An index out of range is ignored.
    void SetImageIndex(int i);
    // When above 0, the icon starts at this x instead of being centred with the text.
    void SetIconOffset(int x);
    void AddPixmap(const QPixmap& strip);

    double normalOpacity() const { return m_opacity[0]; }
    void setNormalOpacity(double value);
    double enteredOpacity() const { return m_opacity[1]; }
    void setEnteredOpacity(double value);
    double pressedOpacity() const { return m_opacity[2]; }
    void setPressedOpacity(double value);
    double disableOpacity() const { return m_opacity[3]; }
    void setDisableOpacity(double value);

signals:
    void normalOpacityChanged();
    void enteredOpacityChanged();
    void pressedOpacityChanged();
    void disableOpacityChanged();

protected:
    void UpdateColors(bool animate) override;
    bool BorderShown() const override { return IsFlat() || m_hasBorder; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ITButton(const QString& text, int spacing, QWidget* parent);
    void AddImages(const QStringList& paths);

    bool m_hasBorder = false;
    int m_iconOffset = 0;
    int m_spacing;
    QVector<ImageFrames> m_images;
    int m_current = 0;
    std::array<double, 4> m_opacity{{1.0, 0.0, 0.0, 0.0}};
    std::array<QPropertyAnimation*, 4> m_opacityAnimations{};
};

}  // namespace QYkWidget
