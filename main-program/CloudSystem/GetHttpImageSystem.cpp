/*
 * Downloads a picture into memory on a thread of its own and hands it on as a QImage. A request
 * passes the scheme check, the size-limited download and the JPEG reader in turn, and the finish
 * signal returns the caller's three numbers with the result.
 */
#include "GetHttpImageSystem.h"

#include "utility/Http.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QMetaType>
#include <QUrl>

#include <memory>

GetHttpImageSystem::GetHttpImageSystem()
{
    // The signal passes QImage&, and a queued connection looks up exactly that name.
    qRegisterMetaType<QImage>("QImage&");
    m_thread.setObjectName(QStringLiteral("GetHttpImage"));
    m_thread.start();
    moveToThread(&m_thread);
}

GetHttpImageSystem::~GetHttpImageSystem()
{
    m_thread.quit();
    m_thread.wait();
}

void GetHttpImageSystem::GetHttpImage(QString url, int itemNum, int imageNum, int listId)
{
    m_itemNum = itemNum;
    m_imageNum = imageNum;
    m_listId = listId;

    // The address comes from the cloud: only web pictures are fetched, never local files
    // or other services.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qDebug() << "download failed: not a web address";
        return;
    }

    QByteArray body;
    bool tooLarge = false;
    auto download = std::make_unique<YK::Utility::Http::DLGet>(url.toUtf8().toStdString(), std::string());
    YK::Utility::Http::DLGet* downloader = download.get();
    // A longer announced length is refused before the body; an unannounced one is counted below.
    download->SetMaxReplyBytes(kMaxImageBytes);
    download->SetCallback([&](char* data, unsigned length) {
        if (tooLarge)
            return;
        // Compares with the room left: when all but 100 bytes are used, a piece of 100 still fits
        // and one of 101 ends the download.
        if (length > unsigned(kMaxImageBytes - body.size())) {
            tooLarge = true;
            body.clear();
            downloader->Stop();
            return;
        }
        body.append(data, int(length));
    });
    // tooLarge is checked as well, so a body cut off by Stop counts as failed whatever Start
    // returns.
    const bool done = download->Start(0) && !tooLarge;
    if (!done) {
        qDebug() << "download failed";
        return;
    }
    qDebug() << "download suc";
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPG");
    QImage image = reader.read();
    emit sigGetHttpImageFinish(image, m_itemNum, m_imageNum, m_listId);
}
