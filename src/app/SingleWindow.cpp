#include "SingleWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The same folder reached through a symbolic link or a relative path gives the same name; the
// user is part of it so that two users' sockets never meet.
QString serverNameOf(const QString& folderPath)
{
    QString canonical = QFileInfo(folderPath).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(folderPath).absolutePath());
    const QByteArray key = canonical.toUtf8() + '\n' + QByteArray::number(qulonglong(::getuid()));
    return u"okuvan-"_s +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

// True when a window of this computer answered.
bool askToComeForward(const QString& serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("raise\n");
    const bool written = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return written;
}
} // namespace

SingleWindow::SingleWindow(int fd, const QString& serverName) : m_fd(fd)
{
    if (m_fd < 0)
        return;
    m_server = new QLocalServer(this);
    // The lock is ours, so a socket of that name is a leftover of a window that was killed.
    QLocalServer::removeServer(serverName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName))
        return; // The window still runs alone; it only cannot be brought forward.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit raiseRequested();
        }
    });
}

std::unique_ptr<SingleWindow> SingleWindow::claim(const QString& folderPath, Holder* holder)
{
    const QString serverName = serverNameOf(folderPath);
    const QByteArray lockPath = QFile::encodeName(QDir(folderPath).filePath(lockFileName()));
    // Close-on-exec: a program this one starts must not inherit (and so keep) the lock.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::unique_ptr<SingleWindow>(new SingleWindow(-1, serverName));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause != EWOULDBLOCK)
            return std::unique_ptr<SingleWindow>(new SingleWindow(-1, serverName));
        const bool answered = askToComeForward(serverName);
        if (holder)
            *holder = answered ? Holder::ThisComputer : Holder::Unknown;
        return nullptr;
    }
    return std::unique_ptr<SingleWindow>(new SingleWindow(fd, serverName));
}

SingleWindow::~SingleWindow()
{
    release();
}

void SingleWindow::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd); // Closing the only descriptor drops the flock.
        m_fd = -1;
    }
}

QString SingleWindow::alreadyOpenMessage(Holder holder)
{
    if (holder == Holder::Unknown)
        return u"Bu kütüphane başka bir Okuvan penceresinde açık (bu bilgisayarda ya da, kütüphane ağdaki "
               u"bir klasördeyse, başka bir bilgisayarda).\nAynı kütüphane aynı anda yalnızca bir "
               u"pencerede açılabilir; diğer pencereyi kapatıp yeniden deneyiniz. Hiçbir şey değiştirilmedi."_s;
    return u"Bu kütüphane bu bilgisayarda zaten açık. Açık olan Okuvan penceresi öne getirildi.\n"
           u"Aynı kütüphane aynı anda yalnızca bir pencerede açılabilir."_s;
}
