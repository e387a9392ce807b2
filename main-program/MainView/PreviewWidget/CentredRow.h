#pragma once

class QBoxLayout;
class QWidget;

// Adds the widget to the column alone in a row, centred horizontally. GUI thread only.
void AddCentredRow(QBoxLayout* column, QWidget* widget);
