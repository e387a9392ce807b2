#pragma once
// Small pieces both playback tabs build their pages from: bordered panels, labels, centred
// columns and the two-second toasts.
#include <QString>

#include <initializer_list>

class AddDevHint;
class QWidget;

namespace QYkWidget {
class Text;
}

namespace PlaybackPanels {

// A panel of the background colour with a 1-px "#e6e6e6" border of the given widths.
QWidget* Panel(const QString& background, const QString& borderWidths);
QYkWidget::Text* Label(const QString& text, int px, const QString& colour, QWidget* parent);
struct ColumnItem {
    int gap;  // pixels above the widget
    QWidget* widget;
};
// Centres the widgets one below the other, each after its gap.
void CentreColumn(QWidget* panel, std::initializer_list<ColumnItem> items);
// A still picture of its own size.
QWidget* Picture(const QString& image, QWidget* parent);
// A hidden toast with the icon, shown for 2000 ms each time; it stays centred in its parent
// as the parent changes size.
AddDevHint* Toast(const QString& icon, const QString& text, QWidget* parent);
// Shows the toast with text, centred in its parent.
void ShowCentred(AddDevHint* toast, const QString& text);

}  // namespace PlaybackPanels
