#include "PlaybackPanels.h"

#include "AddDevHint.h"
#include "widgets/FSItem.h"
#include "widgets/IButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QEvent>

namespace PlaybackPanels {

namespace {

void Recentre(AddDevHint* toast)
{
    const QWidget* page = toast->parentWidget();
    toast->move(page->rect().center() - toast->rect().center());
}

// Keeps a toast in the middle of its page whenever the page changes size. A page grows some
// time after the window does (the window's own resize may come back from the X server later),
// so re-centring once on a maximise could use the old size.
class KeepCentred final : public QObject {
public:
    explicit KeepCentred(AddDevHint* toast) : QObject(toast), m_toast(toast) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_toast->parentWidget())
            Recentre(m_toast);
        return false;
    }

private:
    AddDevHint* m_toast;
};

}  // namespace

QWidget* Panel(const QString& background, const QString& borderWidths)
{
    auto* panel = new QWidget;
    panel->setStyleSheet(
        QStringLiteral(".QWidget{ background: %1;border-width: %2;border-style: solid;border-color: #e6e6e6 }")
            .arg(background, borderWidths));
    return panel;
}

QYkWidget::Text* Label(const QString& text, int px, const QString& colour, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(px);
    label->SetColor(QColor(colour));
    return label;
}

void CentreColumn(QWidget* panel, std::initializer_list<ColumnItem> items)
{
    auto* column = new QYkWidget::VBLayout(panel);
    column->addItem(new QYkWidget::FSItem);
    for (const ColumnItem& item : items) {
        if (item.gap > 0)
            column->addItem(new QYkWidget::VSItem(item.gap));
        column->addWidget(item.widget, 0, Qt::AlignHCenter);
    }
    column->addItem(new QYkWidget::FSItem);
}

QWidget* Picture(const QString& image, QWidget* parent)
{
    auto* picture = new QYkWidget::IButton(image, parent);
    picture->setEnabled(false);
    return picture;
}

AddDevHint* Toast(const QString& icon, const QString& text, QWidget* parent)
{
    auto* toast = new AddDevHint(parent);
    toast->SetHint(icon, text);
    toast->SetDuration(2000);
    toast->hide();
    if (parent)
        parent->installEventFilter(new KeepCentred(toast));
    return toast;
}

void ShowCentred(AddDevHint* toast, const QString& text)
{
    toast->SetText(text);
    Recentre(toast);
    toast->raise();
    toast->ShowHint();
}

}  // namespace PlaybackPanels
