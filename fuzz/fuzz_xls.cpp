#include "FuzzReading.h"

#include <QFile>
#include <unistd.h>

using namespace Qt::StringLiterals;

// FreeXL reads only from a path: each input goes through a file of this process's own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = u"/dev/shm/okuvan-fuzz-%1.xls"_s.arg(getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    readEverySheet(Spreadsheets::openXls(path, fuzzLimits()));
    QFile::remove(path);
    return 0;
}
