/*
 * Builds the recording list and passes its item's open signal on as sigShowVideo.
 */
#include "MyVideoList.h"

MyVideoList::MyVideoList(QWidget* parent) : FileList(new MyVideoListItem, parent)
{
    connect(Item(), &FileListItem::sigOpen, this, &MyVideoList::sigShowVideo);
}
