/*
 * Builds a three-item popup from a small table that pairs each picture and caption with the signal
 * it sends. A click emits that signal, then lowers and hides the menu; losing activation hides it
 * too. Closing, unlike hiding, deletes the object.
 */
#include "FileMenu.h"

#include "MenuParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/ITButton.h"
#include "widgets/VBLayout.h"

#include <QApplication>

using MenuParts::Grey;
using MenuParts::Invisible;
using MenuParts::MakeItem;

FileMenu::FileMenu(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The width is the item's 132 plus a shadow of 6 on both sides; three items of 30 leave 30 of
    // the height.
    setFixedSize(144, 120);

    struct Item
    {
        QString image;
        QString text;
        QColor disabledText;
        void (FileMenu::*signal)();
    };
    const Item items[] = {
        {QStringLiteral(":/UI/file_btn_openfile.png"), tr("打开文件"), Invisible(), &FileMenu::sigOpenFile},
        {QStringLiteral(":/UI/file_btn_openfolder.png"), tr("打开文件夹"), Grey(), &FileMenu::sigOpenFolder},
        {QStringLiteral(":/UI/file_btn_deletefile.png"), tr("删除文件"), Grey(), &FileMenu::sigDelFile},
    };

    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::FSItem());
    for (const Item& entry : items) {
        QYkWidget::ITButton* item = MakeItem({entry.image}, entry.text, QSize(132, 30), entry.disabledText, this, 17);
        auto* row = new QYkWidget::HBLayout();
        row->addWidget(item);
        column->addLayout(row);
        // Copied because the table is local to the constructor: a reference to the entry would
        // dangle by the time of a click.
        const auto signal = entry.signal;
        connect(item, &QYkWidget::ITButton::clicked, this, [this, signal] {
            emit(this->*signal)();
            // Lowering puts the menu beneath its siblings, so showing it again over one of them
            // takes a raise().
            lower();
            hide();
        });
    }
    column->addItem(new QYkWidget::FSItem());
    setLayout(column);
    hide();
}

bool FileMenu::event(QEvent* e)
{
    // Qt sends this event when the active state of the widget's window changes. It still goes on
    // to the base class below.
    if (e->type() == QEvent::ActivationChange && QApplication::activeWindow() != this)
        hide();
    return QWidget::event(e);
}

void FileMenu::paintEvent(QPaintEvent*)
{
    MenuParts::PaintShadowPanel(this, m_shadowWidth, m_radius);
}
