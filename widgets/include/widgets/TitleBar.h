#pragma once

#include "widgets/Widget.h"

namespace QYkWidget {

class HBLayout;
class IButton;
class Text;

// The 44-pixel title row of a Window: a title and up to three image buttons (minimise,
// maximise/restore, close). Minimise and maximise act on the window; close only emits sigClose().
// GUI thread only.
class TitleBar : public Widget
{
    Q_OBJECT

public:
    // An empty image path leaves that button out; the maximise button needs both the maximise and
    // the restore image and a Window to follow. window is also the bar's parent.
    TitleBar(const QString& title, int fontSize, int leftSpace, const QString& minImage,
             const QString& maxImage, const QString& restoreImage, const QString& closeImage,
             int buttonSpace, QWidget* window);

    void SetTitle(QString title);
    void SetTitleFontSize(int px);
    void SetTitleBold();
    void SetTitleLight();

signals:
    void sigClose();

private slots:
    void onMinClicked(bool);
    void onMaxClicked(bool);
    void onCloseClicked(bool);
    void onSigMaximized(bool isMax);

private:
    IButton* AddButton(const QStringList& images, int buttonSpace);

    QWidget* m_window;
    HBLayout* m_row;
    Text* m_title;
    IButton* m_minButton = nullptr;
    IButton* m_maxButton = nullptr;
    IButton* m_closeButton = nullptr;
};

}  // namespace QYkWidget
