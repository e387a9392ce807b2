#pragma once

class DateTimeHint;
class QWidget;

// Lays out a file player's picture: the date and time, hidden, at its top right and the progress
// bar along its bottom. Returns the date and time hint. GUI thread only.
DateTimeHint* LayOutPlayerPicture(QWidget* picture, QWidget* progress, int hintRowHeight);
