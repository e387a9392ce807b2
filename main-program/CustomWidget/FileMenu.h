#pragma once

#include <QWidget>

// The right-click menu of a saved recording or picture: open the file, open its folder, delete
// it. Items only emit; the menu hides itself when its window's activation changes.
// GUI thread only.
class FileMenu : public QWidget
{
    Q_OBJECT

public:
    explicit FileMenu(QWidget* parent);

signals:
    void sigOpenFile();
    void sigOpenFolder();
    void sigDelFile();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const int m_shadowWidth = 6;
    const int m_radius = 8;
};
