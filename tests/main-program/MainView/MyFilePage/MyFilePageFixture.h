#pragma once
// A main window whose saved-files page shows folders of the test's own pictures and
// recordings, made with fixed modification times.
#include "SetPageFixture.h"

#include <QDateTime>
#include <QFileInfo>

class AlarmPicShowView;
class DelPicHintView;
class FileMenu;
class Mp4DisplayWidget;
class MyPicList;
class MyVideoList;

class MyFilePageFixture : public SetPageFixture {
protected:
    void SetUp() override;

    QString PicFolder() const { return home.path() + "/pics/"; }
    QString RecordFolder() const { return home.path() + "/records/"; }
    // A white JPEG picture in the picture folder, modified minutesAgo minutes before now.
    QString MakePicture(const QString& name, int minutesAgo) const;
    // A 3 s H.264 recording in the record folder, modified minutesAgo minutes before now.
    QString MakeRecording(const QString& name, int minutesAgo) const;

    void Rescan() const;
    int StackPage() const;
    QStringList PicNames() const;
    QStringList VideoNames() const;
    MyPicList* PicList() const;
    AlarmPicShowView* Viewer() const;
    DelPicHintView* DeleteQuestion() const;
    FileMenu* Menu() const;
    Mp4DisplayWidget* Player() const;
    bool PlayerHasSound() const;
    void ShowMenu(int row) const;
    void ShowPic(int row) const;
    void ShowVideo(int row) const;
    void StepPicture(bool next) const;
    void DeleteInViewer() const;

    QDateTime now = QDateTime::currentDateTime();
};
