/*
 * Builds the picture list and passes its item's open signal on as sigShowPic.
 */
#include "MyPicList.h"

MyPicList::MyPicList(QWidget* parent) : FileList(new MyPicListItem, parent)
{
    connect(Item(), &FileListItem::sigOpen, this, &MyPicList::sigShowPic);
}
