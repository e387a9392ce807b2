#pragma once
// Pieces both halves of the cloud service page build with. GUI thread only.
#include <QList>
#include <QString>

class QWidget;

namespace CloudPageParts {

// The white page style with the given border widths ("0px 1px 1px 0px").
QString PageStyle(const char* borders);

// Lays items out in page as one centred column, gaps[i] pixels below items[i]; returns page.
QWidget* CentredPage(QWidget* page, const QList<QWidget*>& items, const QList<int>& gaps);

}  // namespace CloudPageParts
