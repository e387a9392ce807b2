#pragma once
// The saved pictures as thumbnails, newest first. GUI thread only.
#include "FileList.h"

class MyPicList : public FileList {
    Q_OBJECT
public:
    explicit MyPicList(QWidget* parent = nullptr);

signals:
    // The selected picture is to be opened.
    void sigShowPic(int row);
};
