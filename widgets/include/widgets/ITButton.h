#pragma once

#include "widgets/ColorButton.h"
#include "widgets/FadingFrames.h"
#include "widgets/ImageFrames.h"

#include <QVector>

namespace QYkWidget {

// An icon-and-text button (menu items): the colours of TButton with the cross-fading frames of
// IButton, icon and text centred side by side. GUI thread only.
class ITButton : public ColorButton, public FadingFrames
{
    Q_OBJECT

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
};

}  // namespace QYkWidget
