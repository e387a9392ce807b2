#pragma once
// Video widgets of stopped windows, kept hidden in their top-level window for the next
// window there that gets a picture. Making a GL widget makes a GL context and compiles the
// renderer's shaders for it, which holds the GUI thread long enough to stall the pictures
// of every other window; a kept widget comes back with its context.
class GLYuvWidget;
class QWidget;

namespace SpareVideoWidgets {

// GUI thread. A kept widget of owner's top-level window, reset and moved into owner;
// null when none is kept.
GLYuvWidget* Take(QWidget* owner);
// GUI thread. Takes video out of owner (hidden) and keeps it for a later Take; deletes it
// instead when owner is its own top-level window or enough are kept.
void Give(GLYuvWidget* video, QWidget* owner);

}  // namespace SpareVideoWidgets
