#include "BenchLibrary.h"
#include "BookList.h"
#include "BookSearch.h"
#include "Database.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
Database& library()
{
    return BenchLibrary::database();
}

// What the panel does when it opens or an operation re-opens the list, nothing written between.
void BookListReopen(benchmark::State& state)
{
    BookList list(library());
    for (auto _ : state) {
        list.openStandard();
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["books"] = list.count();
}
BENCHMARK(BookListReopen)->Unit(benchmark::kMillisecond);

// The same after a book is lent at the desk, or taken back (the two take turns): a loan row
// written and the book's shelf count changed, as the desk does it, in one transaction.
void BookListReopenAfterWrite(benchmark::State& state)
{
    BookList list(library());
    list.openStandard();
    bool lent = false;
    for (auto _ : state) {
        state.PauseTiming();
        library().exec(u"BEGIN"_s);
        if (lent) {
            library().run(
                u"DELETE FROM ODNCVERLNGEC WHERE ODUNCNO = (SELECT max(ODUNCNO) FROM ODNCVERLNGEC)"_s);
            library().run(u"UPDATE KTAPLAR SET RAFADET = RAFADET + 1 WHERE rowid = 1"_s);
        } else {
            library().run(u"INSERT INTO ODNCVERLNGEC (OGRNMR, KTPNMR, KTPAD, ALTRH) "
                          "SELECT 1, NUMARASI, KTPADI, '2026-03-02 10:00:00' FROM KTAPLAR WHERE rowid = 1"_s);
            library().run(u"UPDATE KTAPLAR SET RAFADET = RAFADET - 1 WHERE rowid = 1"_s);
        }
        library().exec(u"COMMIT"_s);
        lent = !lent;
        state.ResumeTiming();
        list.openStandard();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BookListReopenAfterWrite)->Unit(benchmark::kMillisecond);

// A book's author corrected, then the list opened in author order: the corrected book moves.
void BookListReopenByAuthorAfterCorrection(benchmark::State& state)
{
    BookList list(library());
    list.openByAuthor();
    const QString author = library().scalar(u"SELECT YAZAR FROM KTAPLAR WHERE rowid = 2"_s).toString();
    bool corrected = false;
    for (auto _ : state) {
        state.PauseTiming();
        library().run(u"UPDATE KTAPLAR SET YAZAR = ? WHERE rowid = 2"_s,
                      {corrected ? author : u"Çetin Altan"_s});
        corrected = !corrected;
        state.ResumeTiming();
        list.openByAuthor();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BookListReopenByAuthorAfterCorrection)->Unit(benchmark::kMillisecond);

// The first keystroke of an author search puts the list in author order.
void BookListReopenByAuthor(benchmark::State& state)
{
    BookList list(library());
    for (auto _ : state) {
        list.openByAuthor();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BookListReopenByAuthor)->Unit(benchmark::kMillisecond);

// Typed values that match late in the list, and one that matches nothing (a whole scan).
QStringList typedValues(const BookList& list, BookList::Field field)
{
    QStringList values;
    for (int row : {list.count() * 3 / 4, list.count() - 1}) {
        const Book book = list.book(row);
        QString text;
        switch (field) {
        case BookList::Field::Number:
            text = book.number;
            break;
        case BookList::Field::Title:
            text = book.title;
            break;
        case BookList::Field::Author:
            text = book.author;
            break;
        case BookList::Field::Publisher:
            text = book.publisher;
            break;
        }
        values << text.left(4).toUpper();
    }
    values << u"qqxq"_s;
    return values;
}

// One keystroke of a search in progress: the list already holds the search's order.
void SearchKeystroke(benchmark::State& state, BookList::Field field)
{
    BookList list(library());
    list.openStandard();
    BookSearch::find(list, field, u"a"_s); // puts the list into the search's order
    const QStringList values = typedValues(list, field);
    int i = 0;
    for (auto _ : state) {
        BookSearch::Outcome outcome = BookSearch::find(list, field, values.at(i++ % values.size()));
        benchmark::DoNotOptimize(outcome.row);
    }
}
BENCHMARK_CAPTURE(SearchKeystroke, Numara, BookList::Field::Number)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, KitapAdi, BookList::Field::Title)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, Yazari, BookList::Field::Author)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, Yayinevi, BookList::Field::Publisher)->Unit(benchmark::kMillisecond);

// The first keystroke after the list was re-read pays for folding the searched column once.
void FirstTitleKeystrokeAfterReopen(benchmark::State& state)
{
    BookList list(library());
    for (auto _ : state) {
        state.PauseTiming();
        list.openStandard();
        state.ResumeTiming();
        benchmark::DoNotOptimize(BookSearch::find(list, BookList::Field::Title, u"ş"_s).row);
    }
}
BENCHMARK(FirstTitleKeystrokeAfterReopen)->Unit(benchmark::kMillisecond);
} // namespace
