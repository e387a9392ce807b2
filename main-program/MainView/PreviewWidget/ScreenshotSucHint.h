#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

// The toast that confirms a screenshot or a finished recording: a thumbnail of the picture over
// the message, or for type 8 the short message alone. Views of every kind use it, so it keeps no
// state of the view that shows it. GUI thread only.
class QTimer;

class ScreenshotSucHint : public QWidget
{
    Q_OBJECT

public:
    // The form type 8 shows texts[0] alone in 60 x 18; any other type shows the picture scaled to
    // 128 x 72 over texts[1] in 148 x 112. Hidden until the caller shows it; it closes itself
    // 1000 ms after construction and then deletes itself.
    ScreenshotSucHint(int type, QImage image, QStringList texts, QWidget* parent);
    // A toast that its view keeps and shows again and again through ShowImage; never deleted by
    // closing.
    ScreenshotSucHint(int type, QStringList texts, QWidget* parent);

    // Takes the type and a new picture and closes the toast 1000 ms after the last call; the
    // caller shows it.
    void ShowImage(int type, QImage image);
    // The message the toast shows.
    QString GetText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyType(int type, const QImage& image);

    int m_type = 0;
    QPixmap m_thumbnail;
    QString m_text;
    QStringList m_texts;
    // Single shot; closes the toast.
    QTimer* m_closeTimer;
};
