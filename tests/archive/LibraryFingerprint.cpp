#include "LibraryFingerprint.h"

#include "Database.h"
#include "Schema.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

QString libraryFingerprint(Database& db)
{
    QString text;
    // Every table, the stocktake's too; one without rowid reads in the order of its key.
    for (const QString& name : Schema::allTables(db)) {
        text += name + u":\n"_s;
        const bool withoutRowid =
            db.scalar(u"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {name})
                .toString()
                .contains(u"WITHOUT ROWID"_s, Qt::CaseInsensitive);
        Statement rows =
            db.prepare(u"SELECT * FROM %1%2"_s.arg(name, withoutRowid ? QString() : u" ORDER BY rowid"_s));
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
