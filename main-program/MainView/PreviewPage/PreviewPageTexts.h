#pragma once
// The translation context of the preview page's and the device settings page's own texts.
#include <QCoreApplication>

class PreviewPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(PreviewPage)
};
