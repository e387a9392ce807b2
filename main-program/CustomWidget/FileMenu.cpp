#include "FileMenu.h"

#include "MenuParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/ITButton.h"
#include "widgets/VBLayout.h"

#include <QApplication>

#include <utility>

using MenuParts::Grey;
using MenuParts::Invisible;
using MenuParts::MakeItem;

FileMenu::FileMenu(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(144, 120);

    const std::pair<QString, void (FileMenu::*)()> items[] = {
        {QStringLiteral(":/UI/file_btn_openfile.png"), &FileMenu::sigOpenFile},
        {QStringLiteral(":/UI/file_btn_openfolder.png"), &FileMenu::sigOpenFolder},
        {QStringLiteral(":/UI/file_btn_deletefile.png"), &FileMenu::sigDelFile},
    };
    const QString texts[] = {tr("打开文件"), tr("打开文件夹"), tr("删除文件")};
    const QColor disabledTexts[] = {Invisible(), Grey(), Grey()};

    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::FSItem());
    for (int i = 0; i < 3; ++i) {
        QYkWidget::ITButton* item = MakeItem({items[i].first}, texts[i], QSize(132, 30), disabledTexts[i], this, 17);
        auto* row = new QYkWidget::HBLayout();
        row->addWidget(item);
        column->addLayout(row);
        const auto signal = items[i].second;
        connect(item, &QYkWidget::ITButton::clicked, this, [this, signal] {
            emit(this->*signal)();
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
    if (e->type() == QEvent::ActivationChange && QApplication::activeWindow() != this)
        hide();
    return QWidget::event(e);
}

void FileMenu::paintEvent(QPaintEvent*)
{
    MenuParts::PaintShadowPanel(this, m_shadowWidth, m_radius);
}
