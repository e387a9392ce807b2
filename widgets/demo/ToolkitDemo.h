#pragma once

#include "widgets/Window.h"

#include <QImage>

namespace QYkWidget {
class TextInput;
class TitleBar;
}  // namespace QYkWidget

// A small window built only from the toolkit: a title bar, texts, an input, the kinds of buttons,
// a line and rounded panels. It shows what the toolkit looks like. GUI thread only.
class ToolkitDemo : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit ToolkitDemo(QWidget* parent = nullptr);

    // The window with its shadow over a plain backdrop, as a reader would see it on a desktop.
    QImage Snapshot();

    QYkWidget::TitleBar* titleBar() const { return m_titleBar; }
    QYkWidget::TextInput* input() const { return m_input; }

private:
    QYkWidget::TitleBar* m_titleBar;
    QYkWidget::TextInput* m_input;
};
