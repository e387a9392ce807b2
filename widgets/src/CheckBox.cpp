/*
 * Turns an image button into a two-state box: a click flips the flag, SetChecked() sets it, and
 * both emit checkedChanged(), whose own slot picks image 0 or 1.
 */
#include "widgets/CheckBox.h"

namespace QYkWidget {

CheckBox::CheckBox(const QString& uncheckedImage, const QString& checkedImage, QWidget* parent)
    : IButton(QStringList{uncheckedImage, checkedImage}, parent)
{
    connect(this, &QAbstractButton::clicked, this, &CheckBox::onClicked);
    connect(this, &CheckBox::checkedChanged, this, &CheckBox::onCheckedChanged);
}

void CheckBox::SetChecked(bool on)
{
    m_checked = on;
    emit checkedChanged();
}

void CheckBox::onClicked()
{
    m_checked = !m_checked;
    emit checkedChanged();
}

void CheckBox::onCheckedChanged()
{
    SetImageIndex(m_checked ? 1 : 0);
}

}  // namespace QYkWidget
