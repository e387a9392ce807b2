#pragma once
// Fetches pictures by URL on a thread of its own, one request after the other, for the pages
// that show pictures of the cloud.
#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>

class GetHttpImageSystem : public QObject {
    Q_OBJECT

public:
    // The largest picture body kept; a longer one fails like a failed download.
    static constexpr int kMaxImageBytes = 16 << 20;

    // Owner thread. Starts the worker thread and moves the object onto it.
    GetHttpImageSystem();
    // Owner thread. Ends the thread after the request being served.
    ~GetHttpImageSystem() override;

public slots:
    // Worker thread (reach it queued). Downloads url (http or https only) and emits the
    // picture it holds, null when the body is no JPEG; a failed download emits nothing.
    // listId comes back with the picture, so a page can tell pictures of a list it has since
    // replaced from those of the list it shows.
    void GetHttpImage(QString url, int itemNum, int imageNum, int listId = 0);

signals:
    void sigGetHttpImageFinish(QImage& image, int itemNum, int imageNum, int listId);

private:
    QThread m_thread;
    // Worker thread only: the request being served.
    int m_itemNum = 0;
    int m_imageNum = 0;
    int m_listId = 0;
};
