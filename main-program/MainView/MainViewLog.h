#pragma once
// The main program's debug lines that mark a step carry this marker and the source line.
#include <QDebug>

#define VYR_LINE_LOG() qDebug() << "llllllllllllllllllllline:" << __LINE__
