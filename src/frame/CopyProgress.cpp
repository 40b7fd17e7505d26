#include "CopyProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace {
CopyProgress::Observer observer;
} // namespace

void CopyProgress::setObserver(Observer o)
{
    observer = std::move(o);
}

CopyProgress::CopyProgress(const QString& label, QWidget* parent)
    : m_dialog(new QProgressDialog(label, u"İptal"_s, 0, 1000, parent)), m_label(label)
{
    m_dialog->setObjectName(u"copyProgressDialog"_s);
    m_dialog->setWindowTitle(u"Okuvan"_s);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(showAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

CopyProgress::~CopyProgress()
{
    delete m_dialog.data();
}

DatabaseCopy::Progress CopyProgress::callback()
{
    return [this](qint64 done, qint64 total) {
        if (observer && !observer(m_label, done, total))
            return false;
        if (!m_dialog)
            return true;
        // setValue shows the window once the minimum duration has passed and keeps it painted.
        m_dialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    };
}
