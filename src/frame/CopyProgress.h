#pragma once

#include "DatabaseCopy.h"

#include <QPointer>
#include <QString>
#include <functional>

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
    // The label while a safety copy is written before a mass change.
    static QString safetyCopyLabel() { return QStringLiteral("Güvenlik kopyası alınıyor..."); }

    // A seam for tests: what every progress report also passes through, with the window's label
    // (false cancels, as İptal does). Empty (the default) for none.
    using Observer = std::function<bool(const QString& label, qint64 done, qint64 total)>;
    static void setObserver(Observer observer);

private:
    QPointer<QProgressDialog> m_dialog;
    QString m_label;
};
