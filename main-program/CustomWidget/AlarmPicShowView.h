#pragma once

#include "widgets/Window.h"

#include <QSize>
#include <QString>

class FlexibleImage;
class LoadingWidget;
class QScrollArea;
class QStackedLayout;
class TextHintWidget;

namespace QYkWidget {
class IButton;
class Text;
}  // namespace QYkWidget

// The alarm picture viewer: one picture at a time, zoomed by buttons and the wheel, panned by
// dragging, turned in quarter turns. A loading page while the caller fetches and an empty page
// when the fetch fails. The previous, next, save and delete buttons only ask the caller, which
// answers through the setters. It does not fix its own modality and is not deleted on close.
// GUI thread only.
class AlarmPicShowView : public QYkWidget::Window
{
    Q_OBJECT

public:
    static constexpr int kMaxZoomLevel = 24;

    AlarmPicShowView(QString text1, QString text2, QWidget* parent = nullptr);

    // The header texts (a time and a title or file name), always shown as plain text.
    void SetInfoText(QString text1, QString text2);
    // Shows the picture file at the page size, upright and unzoomed; an unreadable file shows an
    // empty picture.
    void SetPicPath(QString filePath);
    void SetPreEnabled(bool enabled);
    void SetNextEnabled(bool enabled);
    void ShowDelBtn(bool show);
    // The caller starts fetching a picture: the loading page, the buttons disabled.
    void StartGet();
    // The fetch ended: the picture page, or the empty page and "获取失败".
    void StopGet(bool isSuc);
    void ShowNoMoreHint();
    void ShowSaveHint(bool isSuc);

signals:
    void sigShowPrePic();
    void sigShowNextPic();
    void sigDelPic();
    void sigDownloadPic();
    // Emitted on close in place of closed().
    void sigAlarmPicViewclosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum Page { kPicturePage = 0, kLoadingPage = 1, kFailurePage = 2 };

    QWidget* MakeHeader(const QString& text1, const QString& text2);
    QWidget* MakePages();
    QWidget* MakeBottomBar();
    QYkWidget::IButton* AddButton(const QString& image, bool gapAfter, QLayout* row, QWidget* bar);
    TextHintWidget* MakeHint(const QString& text);

    void ZoomIn(int steps);
    void ZoomOut(int steps);
    void ApplyZoom();
    void Rotate();
    void Pan(int x, int y);
    void OnMaximized(bool isMax);
    // Measures the normal picture page: its size, its shape and the sideways shape.
    void MeasureNormalPage();
    QSize PageSize() const;
    QSize Sideways(int pageHeight) const;
    QSize CurrentBase() const;
    // Fixes the scroll area and the picture to the size and keeps the area centred in its page.
    void FixPictureSize(const QSize& size);
    void SetButtonsDisabled(bool disabled);

    QYkWidget::Text* m_text1 = nullptr;
    QYkWidget::Text* m_text2 = nullptr;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_picturePage = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    FlexibleImage* m_picture = nullptr;
    LoadingWidget* m_loading = nullptr;
    QYkWidget::IButton* m_enlarge = nullptr;
    QYkWidget::IButton* m_shrink = nullptr;
    QYkWidget::IButton* m_previous = nullptr;
    QYkWidget::IButton* m_rotate = nullptr;
    QYkWidget::IButton* m_next = nullptr;
    QYkWidget::IButton* m_save = nullptr;
    QYkWidget::IButton* m_delete = nullptr;
    TextHintWidget* m_noMoreHint = nullptr;
    TextHintWidget* m_failHint = nullptr;
    TextHintWidget* m_savedHint = nullptr;
    TextHintWidget* m_saveFailedHint = nullptr;

    int m_zoomLevel = 0;
    int m_quarterTurn = 0;  // 0 upright or upside down, 90 sideways
    double m_ratio = 1.0;   // width / height of the normal picture page
    QSize m_normalBase;
    QSize m_maxBase;
    QSize m_normalSideways;
    QSize m_maxSideways;
    bool m_maximised = false;
};
