#pragma once
// A video widget shown on the X server with its GL context made (one paint done).
#include "GLDriverPin.h"

#include "render/GLYuvWidget.h"

#include <QTest>

#include <memory>

inline std::unique_ptr<GLYuvWidget> ShowGLYuvWidget(int width, int height)
{
    auto widget = std::make_unique<GLYuvWidget>();
    widget->resize(width, height);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get()))
        return nullptr;
    widget->grabFramebuffer();
    PinGLDriver();
    return widget;
}
