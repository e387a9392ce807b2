/*
 * Lays out a window's title and its minimise, maximise and close buttons in one row, leaving out a
 * button whose images are empty. Clicks on the first two act on the window directly, while close
 * is only passed on as sigClose. The maximise image follows the window's sigMaximized signal, not
 * the click, so it also changes when the window is maximised by other means.
 */
#include "widgets/TitleBar.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Text.h"
#include "widgets/Window.h"

namespace QYkWidget {

namespace {
constexpr int kHeight = 44;
}

TitleBar::TitleBar(const QString& title, int fontSize, int leftSpace, const QString& minImage,
                   const QString& maxImage, const QString& restoreImage, const QString& closeImage,
                   int buttonSpace, QWidget* window)
    : Widget(window), m_window(window), m_row(new HBLayout()), m_title(new Text(title, this))
{
    setFixedHeight(kHeight);
    m_title->SetFontSize(fontSize);
    m_row->addItem(new HSItem(leftSpace));
    m_row->addWidget(m_title);
    m_row->addItem(new FSItem());
    if (!minImage.isEmpty()) {
        m_minButton = AddButton({minImage}, buttonSpace);
        connect(m_minButton, &IButton::clicked, this, &TitleBar::onMinClicked);
    }
    // Both images are required because the button switches between them: index 0 offers maximise,
    // index 1 restore.
    if (!maxImage.isEmpty() && !restoreImage.isEmpty()) {
        m_maxButton = AddButton({maxImage, restoreImage}, buttonSpace);
        connect(m_maxButton, &IButton::clicked, this, &TitleBar::onMaxClicked);
        // Only a toolkit Window sends sigMaximized; with another kind of widget the button still
        // toggles the window but keeps its first image.
        if (auto* toolkitWindow = qobject_cast<Window*>(window))
            connect(toolkitWindow, &Window::sigMaximized, this, &TitleBar::onSigMaximized);
    }
    if (!closeImage.isEmpty()) {
        m_closeButton = AddButton({closeImage}, buttonSpace);
        connect(m_closeButton, &IButton::clicked, this, &TitleBar::onCloseClicked);
    }
    setLayout(m_row);
}

IButton* TitleBar::AddButton(const QStringList& images, int buttonSpace)
{
    auto* button = new IButton(images, this);
    m_row->addWidget(button);
    // The space follows each button, so the last one also keeps this distance from the right edge.
    m_row->addItem(new HSItem(buttonSpace));
    return button;
}

void TitleBar::SetTitle(QString title)
{
    m_title->SetText(title);
}

void TitleBar::SetTitleFontSize(int px)
{
    m_title->SetFontSize(px);
}

void TitleBar::SetTitleBold()
{
    m_title->SetBold();
}

void TitleBar::SetTitleLight()
{
    m_title->SetLight();
}

void TitleBar::onMinClicked(bool)
{
    // The bar can be built without a window, and the click then does nothing.
    if (m_window)
        m_window->showMinimized();
}

void TitleBar::onMaxClicked(bool)
{
    if (!m_window)
        return;
    // Full screen counts as enlarged too, so one click leads back to the normal size from either
    // state.
    if (m_window->isMaximized() || m_window->isFullScreen())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void TitleBar::onCloseClicked(bool)
{
    emit sigClose();
}

void TitleBar::onSigMaximized(bool isMax)
{
    if (m_maxButton)
        m_maxButton->SetImageIndex(isMax ? 1 : 0);
}

}  // namespace QYkWidget
