#pragma once

#include "DatabaseCopy.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The progress of a database copy: a window with a bar and "İptal" that shows itself only when
// the copy takes longer than half a second. Cancelling stops the copy (nothing is left behind).
class CopyProgress
{
public:
    CopyProgress(const QString& label, QWidget* parent);
    ~CopyProgress();
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    DatabaseCopy::Progress callback();

    static constexpr int showAfterMs = 500;

private:
    QPointer<QProgressDialog> m_dialog;
};
