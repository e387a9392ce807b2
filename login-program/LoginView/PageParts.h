#pragma once
// Small pieces the log-in, register and reset pages share. GUI thread only.
#include <QString>

class QLayout;

namespace QYkWidget {
class Line;
class TButton;
}  // namespace QYkWidget

namespace PageParts {

// The light line under a field row.
QYkWidget::Line* Separator(int width);
// A page tab: dark text on no box.
QYkWidget::TButton* Tab(const QString& text, int fontSize);
// A link: blue text on no box, as large as its text.
QYkWidget::TButton* LinkButton(const QString& text, int fontSize);
// The page's column between the side margins: 40 px left, 34 px right.
QLayout* SideMargins(QLayout* content);
// The tab row of a pair of pages: outer gap, phone tab, 30 px, e-mail tab, outer gap; the
// current page's tab stands over a short dark bar.
QLayout* TabRow(QYkWidget::TButton* phoneTab, QYkWidget::TButton* mailTab, bool phoneCurrent, int outerGap);

}  // namespace PageParts
