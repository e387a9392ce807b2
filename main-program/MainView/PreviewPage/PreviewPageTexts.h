#pragma once
// The translation context of the preview page's and the device settings page's own texts.
#include <QCoreApplication>

class PreviewPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(PreviewPage)
};

// The live previews' own texts: recording and screenshot notices.
class LivePreviewTexts
{
    Q_DECLARE_TR_FUNCTIONS(LivePreview)
};

// Recordings that could not be written.
class RecordFailureTexts
{
    Q_DECLARE_TR_FUNCTIONS(RecordFailure)
};
