// Not a benchmark: makes what bench/pdf-vs-libreoffice compares. Writes the large demo library
// into DIR and the book list the `ktplist` report prints, as DIR/kitaplar.xlsx through the
// program's own spreadsheet export: the same rows for both sides of the pair.
#include "BookList.h"
#include "CredentialStore.h"
#include "DataFolder.h"
#include "Database.h"
#include "DemoLibrary.h"
#include "Report.h"
#include "ReportExport.h"
#include "ReportLayout.h"

#include <QGuiApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: book_list_files DIR\n");
        return 2;
    }
    const DataFolder folder(QString::fromLocal8Bit(argv[1]));
    DemoLibrary::create(folder, DemoLibrary::Size::Large);
    CredentialStore store = CredentialStore::open(folder.credentialStorePath());
    Database db = Database::open(folder.mainDatabasePath(), store.databasePassword().value_or(QString()));
    BookList books(db);
    books.openStandard();
    const Report report(*ReportLayouts::find(u"ktplist"_s),
                        ReportRows::fromModel(books, BookList::columnNames()));
    const auto written = ReportExport::toXlsx(report, folder.path() + u"/kitaplar.xlsx"_s);
    if (!written.done) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message));
        return 1;
    }
    std::printf("%d rows, %d pages\n", int(report.rows().rows.size()), report.pageCount());
    return 0;
}
