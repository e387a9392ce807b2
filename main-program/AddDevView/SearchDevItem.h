#pragma once

#include "widgets/Widget.h"

#include <QSize>
#include <QString>

namespace QYkWidget {
class Image;
class Text;
}  // namespace QYkWidget

// The selectable device tile: a device picture over "ID: n", a tick when chosen and a badge when
// the device is already in the user's list. The tile shows its state and reports clicks; its
// holder decides what a click changes. GUI thread only.
class SearchDevItem : public QYkWidget::Widget
{
    Q_OBJECT
    // Every setter notifies, also when the value stays the same.
    Q_PROPERTY(int id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY ipChanged)
    Q_PROPERTY(QString mac READ mac WRITE setMac NOTIFY macChanged)
    Q_PROPERTY(State state READ state WRITE setState NOTIFY stateChanged)

public:
    enum State
    {
        NotSelected = 0,
        Selected = 1,
        AlreadyAdded = 2,
    };
    Q_ENUM(State)

    explicit SearchDevItem(QWidget* parent);

    // The tile grids of the add and group dialogs: square tiles in 5 columns, in a scroll area
    // of a fixed size.
    static constexpr int kTileSize = 105;
    static constexpr int kGridColumns = 5;
    static constexpr int kGridAreaWidth = 640;
    static constexpr int kGridAreaHeight = 245;
    // The size of such a grid of n tiles: 121 px per tile up to a full row, 125 px per row,
    // plus the grid's margins.
    static QSize GridContentSize(int n);

    int id() const { return m_id; }
    void setId(int id);
    QString ip() const { return m_ip; }
    void setIp(const QString& ip);
    QString mac() const { return m_mac; }
    void setMac(const QString& mac);
    State state() const { return m_state; }
    void setState(State state);

signals:
    void idChanged();
    void ipChanged();
    void macChanged();
    void stateChanged();
    // Any mouse button released on the tile.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowId();
    void ShowState();

    int m_id = 0;
    QString m_ip = QStringLiteral("0.0.0.0");
    QString m_mac = QStringLiteral("00:00:00:00");
    State m_state = NotSelected;
    QYkWidget::Image* m_tick;
    QYkWidget::Image* m_addedBadge;
    QYkWidget::Text* m_idLabel;
};
