#include "LibraryFingerprint.h"

#include "Database.h"
#include "Schema.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

QString libraryFingerprint(Database& db)
{
    QString text;
    for (const Schema::Table& table : Schema::mainTables()) {
        const QString name = QString::fromLatin1(table.name);
        text += name + u":\n"_s;
        Statement rows = db.prepare(u"SELECT * FROM %1 ORDER BY rowid"_s.arg(name));
        while (rows.step()) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                const QVariant value = rows.value(c);
                if (value.typeId() == QMetaType::QByteArray)
                    text += QString::fromLatin1(
                        QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Md5).toHex());
                else if (!value.isValid())
                    text += u"NULL"_s;
                else
                    text += value.toString();
                text += u'|';
            }
            text += u'\n';
        }
    }
    return text;
}

QString libraryFingerprint(const QString& path, const QString& key)
{
    Database db = Database::open(path, key);
    return libraryFingerprint(db);
}
