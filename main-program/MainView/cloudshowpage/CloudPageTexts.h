#pragma once
// The translation context of the cloud service page's own texts.
#include <QCoreApplication>

class CloudPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(CloudPage)
};
